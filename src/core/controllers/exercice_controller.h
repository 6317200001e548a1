#pragma once
// The fiscal years of the books for the fiscal-year dialog: every stored
// year, the creation of a new one and the closing of an open one. Each
// operation answers whether it was done and a French sentence for the user;
// it throws nothing. Creating and closing go through the accounting
// integration, so the books, the postings and the store agree at once.
#include "core/controllers/resultat_operation.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <vector>

class ComptabiliteIntegration;

class ExerciceController : public QObject {
    Q_OBJECT
public:
    // Over the program's integration when none is given.
    explicit ExerciceController(ComptabiliteIntegration* integration = nullptr, QObject* parent = nullptr);

    // Every stored year in the store's order: "code", "date_debut" and
    // "date_fin" (ISO text), "cloture" (bool). Empty without books.
    std::vector<QVariantMap> get_exercices() const;
    // Refuses an invalid code or period, a period overlapping a stored year,
    // and a code already taken; else stores the open year.
    ResultatOperation nouveau_exercice(const QString& code, const QDate& date_debut, const QDate& date_fin);
    // Refuses an unknown or an already closed year; else closes it for good.
    ResultatOperation cloturer_exercice(const QString& code);

signals:
    void data_changed();

private:
    ComptabiliteIntegration* livres() const;
    ComptabiliteIntegration* m_integration = nullptr;
};
