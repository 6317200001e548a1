#pragma once
// The calendar periods the account files filter on: today, this week (from
// Monday), this month, this year, each up to today; "all" has no bound. One
// clock for every file, so tests can fix today.
#include <QDate>

#include <functional>
#include <optional>

enum class Periode { Toutes, Aujourdhui, CetteSemaine, CeMois, CetteAnnee };

struct BornesPeriode {
    std::optional<QDate> debut;   // first day, included; none: no bound
    std::optional<QDate> fin;     // last day, included; none: no bound
};

BornesPeriode bornes_periode(Periode periode, const QDate& aujourdhui);

// Today for the period filters; tests replace it and put it back.
std::function<QDate()>& horloge_periodes();
