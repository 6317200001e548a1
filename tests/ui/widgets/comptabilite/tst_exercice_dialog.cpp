// The fiscal-year dialog over its controller and the books in a file:
// creating a year, the refusals shown, closing on "Oui" only, a posting into
// a closed year refused, and all of it still there once the books reopen.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/controllers/exercice_controller.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/exercice_dialog.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;

namespace {

const int ANNEE = QDate::currentDate().year();

QStringList lignes(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

QString ligne_annee(int annee, bool close)
{
    return QStringLiteral("%1 %2 - %2-01-01 / %2-12-31").arg(close ? QStringLiteral("🔒") : QStringLiteral("📂")).arg(annee);
}

} // namespace

class TstExerciceDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempAppFolder> m_dossier;
    std::unique_ptr<ProcessSignals> m_signaux;
    QString m_fichier;
    std::unique_ptr<ComptabiliteIntegration> m_integration;

    void ouvrir_livres()
    {
        ComptabiliteIntegration::Options o;
        o.rattrapage = false;
        m_integration.reset();
        m_integration = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(m_fichier),
                                                                  livres_test::plan_livre(), o);
        m_integration->demarrer(false);
    }

    // Types the code and the dates, presses the add button; the boxes shown.
    QStringList creer(ExerciceDialog& d, const QString& code, const QDate& debut, const QDate& fin)
    {
        d.code_edit->setText(code);
        d.date_debut->setDate(debut);
        d.date_fin->setDate(fin);
        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(d.findChild<AddIconButton*>(), Qt::LeftButton);
        QTest::qWait(100);
        return pilote.vus;
    }

    QStringList cloturer(ExerciceDialog& d, int ligne, QList<test_support::PiloteModal::Etape> reponses)
    {
        if (ligne >= 0)
            d.list_widget->setCurrentRow(ligne);
        test_support::PiloteModal pilote(reponses);
        QTest::mouseClick(d.findChild<DangerButton*>(), Qt::LeftButton);
        [&] { QTRY_VERIFY(pilote.fini()); }();
        return pilote.vus;
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_dossier = std::make_unique<test_support::TempAppFolder>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_fichier = m_dossier->path() + QStringLiteral("/livres.db");
        ouvrir_livres();
    }
    void cleanupTestCase() { m_integration.reset(); }

    void refus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("boite");
        const QDate suivant_debut(ANNEE + 1, 1, 1);
        const QDate suivant_fin(ANNEE + 1, 12, 31);
        QTest::newRow("vide") << "" << suivant_debut << suivant_fin << "Erreur|Code requis";
        QTest::newRow("pas une année") << "abc" << suivant_debut << suivant_fin
                                       << "Erreur|Le code doit être une année (ex: 2026)";
        QTest::newRow("code existant") << QString::number(ANNEE) << suivant_debut << suivant_fin
                                       << QStringLiteral("Erreur|L'exercice %1 existe déjà").arg(ANNEE);
        QTest::newRow("dates inversées") << QString::number(ANNEE + 1) << suivant_fin << suivant_debut
                                         << "Erreur|La date de début doit être antérieure à la date de fin";
        QTest::newRow("chevauchement") << QString::number(ANNEE + 1) << QDate(ANNEE, 7, 1) << QDate(ANNEE + 1, 6, 30)
                                       << QStringLiteral("Erreur|La période chevauche l'exercice %1").arg(ANNEE);
    }
    void refus()
    {
        QFETCH(QString, code);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QString, boite);
        ExerciceController controleur(m_integration.get());
        ExerciceDialog d(&controleur);
        QCOMPARE(lignes(d.list_widget), QStringList{ligne_annee(ANNEE, false)});
        const QStringList vus = creer(d, code, debut, fin);
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.at(0).startsWith(boite), qPrintable(vus.at(0)));
        // Nothing stored; the code stays for a correction.
        QCOMPARE(lignes(d.list_widget), QStringList{ligne_annee(ANNEE, false)});
        QCOMPARE(d.code_edit->text(), code);
        QCOMPARE(m_integration->exercices().size(), size_t(1));
    }

    void creer_puis_cloturer()
    {
        ExerciceController controleur(m_integration.get());
        ExerciceDialog d(&controleur);
        const QString passe = QString::number(ANNEE - 1);
        QVERIFY(creer(d, passe, QDate(ANNEE - 1, 1, 1), QDate(ANNEE - 1, 12, 31)).isEmpty());
        QCOMPARE(lignes(d.list_widget), (QStringList{ligne_annee(ANNEE, false), ligne_annee(ANNEE - 1, false)}));
        QVERIFY(d.code_edit->text().isEmpty());
        QCOMPARE(d.list_widget->currentRow(), -1);
        QCOMPARE(d.list_widget->item(1)->data(Qt::UserRole).toString(), passe);
        // A posting into the open year is taken.
        QVERIFY(m_integration->enregistrer(Ecriture(QDate(ANNEE - 1, 3, 1), QStringLiteral("Avant"),
                                                    {D("571", 100), C("701", 100)}))
                    .succes());

        QCOMPARE(cloturer(d, -1, {test_support::ok}), QStringList{"Erreur|Sélectionnez un exercice"});
        const QString question = QStringLiteral("Confirmation|Clôturer l'exercice %1 ? Aucune écriture datée de cet "
                                                "exercice ne sera plus acceptée.")
                                     .arg(passe);
        QCOMPARE(cloturer(d, 1, {test_support::non}), QStringList{question});
        QCOMPARE(lignes(d.list_widget).at(1), ligne_annee(ANNEE - 1, false));
        QCOMPARE(cloturer(d, 1, {test_support::oui}), QStringList{question});
        QCOMPARE(lignes(d.list_widget).at(1), ligne_annee(ANNEE - 1, true));
        // Closed once and for all.
        const QStringList encore = cloturer(d, 1, {test_support::oui, test_support::ok});
        QCOMPARE(encore.size(), 2);
        QVERIFY2(encore.at(1).startsWith(QStringLiteral("Erreur|L'exercice %1 est déjà clôturé").arg(passe)),
                 qPrintable(encore.at(1)));
        const auto refusee = m_integration->enregistrer(
            Ecriture(QDate(ANNEE - 1, 6, 1), QStringLiteral("Après"), {D("571", 100), C("701", 100)}));
        QVERIFY(!refusee.succes());
        QVERIFY2(refusee.message.contains(QStringLiteral("clôturé")), qPrintable(refusee.message));
        QVERIFY(!controleur.cloturer_exercice(QStringLiteral("1999")).succes);
    }

    // The books read again from the file: the years as they were left.
    void apres_reouverture()
    {
        ouvrir_livres();
        ExerciceController controleur(m_integration.get());
        ExerciceDialog d(&controleur);
        QCOMPARE(lignes(d.list_widget), (QStringList{ligne_annee(ANNEE, false), ligne_annee(ANNEE - 1, true)}));
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");
        if (!captures.isEmpty()) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QVERIFY(d.grab().save(QDir(captures).filePath(QStringLiteral("compta_exercices.png"))));
        }
        QVERIFY(!m_integration
                     ->enregistrer(Ecriture(QDate(ANNEE - 1, 7, 1), QStringLiteral("Encore"),
                                            {D("571", 100), C("701", 100)}))
                     .succes());
        QVERIFY(m_integration
                    ->enregistrer(Ecriture(QDate(ANNEE, 1, 2), QStringLiteral("Cette année"),
                                           {D("571", 100), C("701", 100)}))
                    .succes());
    }

    // The code read as every form reads a text: a year pasted with marks
    // and control characters is that year.
    void code_colle()
    {
        // Last: the year it adds stays in the books.
        ExerciceController controleur(m_integration.get());
        ExerciceDialog d(&controleur);
        const QString annee = QString::number(ANNEE + 1);
        const QStringList vus = creer(d, QStringLiteral("  \u202E") + annee + QStringLiteral("\x01\u200B "),
                                      QDate(ANNEE + 1, 1, 1), QDate(ANNEE + 1, 12, 31));
        QVERIFY2(vus.isEmpty(), qPrintable(vus.join(QLatin1Char(';'))));
        QCOMPARE(d.list_widget->item(d.list_widget->count() - 1)->data(Qt::UserRole).toString(), annee);
    }
};

QTEST_MAIN(TstExerciceDialog)
#include "tst_exercice_dialog.moc"
