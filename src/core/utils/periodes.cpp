/*
 * Computes inclusive date bounds from the day it is given, and holds the replaceable clock that
 * supplies today.
 */
#include "core/utils/periodes.h"

BornesPeriode bornes_periode(Periode periode, const QDate& j)
{
    switch (periode) {
    case Periode::Aujourdhui:
        return {j, j};
    case Periode::CetteSemaine:
        // dayOfWeek() runs from 1 (Monday) to 7: a Thursday goes back 3 days.
        return {j.addDays(-(j.dayOfWeek() - 1)), j};
    case Periode::CeMois:
        return {QDate(j.year(), j.month(), 1), j};
    case Periode::CetteAnnee:
        return {QDate(j.year(), 1, 1), j};
    case Periode::Toutes:
        break;
    }
    return {};
}

std::function<QDate()>& horloge_periodes()
{
    static std::function<QDate()> h = [] { return QDate::currentDate(); };
    return h;
}
