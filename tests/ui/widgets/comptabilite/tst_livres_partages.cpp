// Two programs on one shop file: what the other one posts is in this one's
// books at its next read, each entry once. The test executable is also the
// other program: "--evenements <file> <invoice>" records a cash sale, a cash
// expense dated 31 December of the year before and a customer's payment on
// <invoice>; "--ventes <file> <n> [<first amount>]" makes n cash sales,
// of 100 (or the first amount given) and up; "--ventes-jusqu-a
// <file> <stop>" sells until the file <stop> exists; "--annee <file>
// <creer|cloturer>" posts the first entry of next year, or closes that year;
// "--sauvegarder <file> <dir>" takes a backup (its path on the output);
// "--restaurer <file> <backup> <dir>" restores it into the file. Each runs
// the books on the file as the program does and ends, and ends with this
// program too (a test killed midway leaves none selling).
//
// What the file holds is read by an engine built from the store alone
// (every stored entry), beside which the pages, the workbook, the
// dashboard's cash cards and the carried totals of this program are read.
#include "comptabilite_pelvor/export/excel.h"
#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/comptabilite/generators.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/services/sauvegarde_base.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/evenements_boutique.h"
#include "support/livres_boutique.h"
#include "support/pages_comptables.h"
#include "support/programme_enfant.h"
#include "support/repondeur.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

using namespace comptabilite_pelvor;
using test_support::Boutique;

namespace {

const QDate AUJOURDHUI = QDate::currentDate();
const QDate JANVIER(AUJOURDHUI.year(), 1, 1);
const QDate VEILLE_DE_L_AN(AUJOURDHUI.year() - 1, 12, 31);
const QString ANNEE_SUIVANTE = QString::number(AUJOURDHUI.year() + 1);

// ---- The other program ----------------------------------------------------

// The books on `fichier` as the program runs them: loaded, installed, listening.
struct AutreProgramme {
    ProcessSignals signaux;
    std::unique_ptr<ComptabiliteIntegration> livres;

    explicit AutreProgramme(const QString& fichier)
    {
        spdlog::set_level(spdlog::level::warn);
        init_db(fichier);
        auto chargeur = std::make_shared<syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        livres = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(fichier),
                                                           chargeur);
        livres->demarrer(false);
        ComptabiliteIntegration::definir_instance(livres.get());
        livres->connecter_signaux(global_signals());
    }
    ~AutreProgramme() { ComptabiliteIntegration::definir_instance(nullptr); }
};

int dire(const char* quoi)
{
    std::fprintf(stderr, "%s\n", quoi);
    return 1;
}

int evenements(const QString& fichier, qint64 facture)
{
    AutreProgramme autre(fichier);
    const Boutique b = Boutique::existante();
    if (!b.vendre(58000, QStringLiteral("ESPECES")))
        return dire("vente refusée");
    if (!b.depenser(7000, QStringLiteral("ESPECES"), VEILLE_DE_L_AN))
        return dire("dépense refusée");
    if (!b.payer_client(2400, facture))
        return dire("paiement refusé");
    return 0;
}

int ventes(const QString& fichier, int nombre, qint64 premier)
{
    AutreProgramme autre(fichier);
    const Boutique b = Boutique::existante();
    for (int i = 0; i < nombre; ++i)
        if (!b.vendre(premier + i % 900, QStringLiteral("ESPECES")))
            return dire("vente refusée");
    return 0;
}

int ventes_jusqu_a(const QString& fichier, const QString& arret)
{
    AutreProgramme autre(fichier);
    const Boutique b = Boutique::existante();
    std::fprintf(stderr, "PRET\n");
    std::fflush(stderr);
    for (int i = 0; !QFile::exists(arret); ++i)
        if (!b.vendre(100 + i % 900, QStringLiteral("ESPECES")))
            return dire("vente refusée");
    return 0;
}

int annee(const QString& fichier, const QString& action)
{
    AutreProgramme autre(fichier);
    if (action == QLatin1String("cloturer")) {
        autre.livres->cloturer_exercice(ANNEE_SUIVANTE);
        return 0;
    }
    const auto r = autre.livres->enregistrer(modeles::Ecriture(
        QDate(AUJOURDHUI.year() + 1, 1, 15), QStringLiteral("Apport de l'an prochain"),
        {modeles::LigneEcriture::au_debit(QStringLiteral("571"), 1000),
         modeles::LigneEcriture::au_credit(QStringLiteral("101"), 1000)},
        QStringLiteral("OD")));
    return r.succes() ? 0 : dire("écriture de l'an prochain refusée");
}

int sauvegarder(const QString& fichier, const QString& dossier)
{
    init_db(fichier);
    const sauvegarde::Resultat r = sauvegarde::sauvegarder(fichier, dossier);
    // The last line: the program's own lines come before it.
    std::printf("\n%s\n", qPrintable(r.chemin));
    return r.ok ? 0 : dire("sauvegarde refusée");
}

int restaurer(const QString& fichier, const QString& copie, const QString& dossier)
{
    init_db(fichier);
    const sauvegarde::Resultat r = sauvegarde::restaurer(fichier, copie, dossier);
    if (!r.ok)
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
    return r.ok ? 0 : dire("restauration refusée");
}

// ---- This program ---------------------------------------------------------

// Runs the other program to its end; its error output when it failed.
QString lancer(const QStringList& arguments, QString* sortie = nullptr)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), arguments);
    if (!p.waitForStarted(-1))
        return QStringLiteral("« %1 » n'a pas démarré").arg(arguments.value(0));
    p.waitForFinished(-1);
    if (sortie)
        *sortie = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("« %1 » : code %2, %3")
            .arg(arguments.value(0))
            .arg(p.exitCode())
            .arg(QString::fromLocal8Bit(p.readAllStandardError()).right(400));
    return {};
}

// Every entry the file stores, in an engine of its own.
std::unique_ptr<noyau::MoteurComptable> livres_du_fichier(ComptabiliteIntegration& livres)
{
    return livres.moteur_depuis(std::nullopt);
}

qint64 nombre(const QString& texte)
{
    return QString(texte).remove(QLatin1Char(',')).toLongLong();
}

QString texte(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* item = t->item(r, c);
    return item ? item->text() : QString();
}

// "code débit crédit" per row of the trial balance page, and the same of an engine.
QStringList balance_affichee(const BalanceWidget& page)
{
    QStringList out;
    for (int r = 0; r < page.table->rowCount(); ++r)
        out << texte(page.table, r, 0) + ' ' + texte(page.table, r, 3) + ' ' + texte(page.table, r, 4);
    return out;
}
QStringList balance_de(const noyau::MoteurComptable& m)
{
    QStringList out;
    for (const auto& l : comptabilite::BalanceGenerator(m).generer()) {
        const qint64 absolu = l.solde < 0 ? -l.solde : l.solde;
        out << l.code + ' ' + grouped_comma(double(l.sens_solde == QLatin1String("DEBIT") ? absolu : 0)) + ' '
                   + grouped_comma(double(l.sens_solde == QLatin1String("CREDIT") ? absolu : 0));
    }
    return out;
}

// The balance sheet's sections, both sides, as the page shows them.
QStringList bilan_affiche(const BilanWidget& page)
{
    QStringList out;
    for (int r = 0; r < page.table->rowCount(); ++r)
        out << QString::number(nombre(texte(page.table, r, 1))) + ' ' + QString::number(nombre(texte(page.table, r, 2)));
    return out;
}
QStringList bilan_de(const noyau::MoteurComptable& m, const QDate& date)
{
    const comptabilite::Bilan b = comptabilite::BilanGenerator(m).generer(date);
    QStringList out;
    const size_t n = std::max(b.actif.sections.size(), b.passif.sections.size());
    for (size_t i = 0; i < n; ++i)
        out << QString::number(i < b.actif.sections.size() ? b.actif.sections[i].solde : 0) + ' '
                   + QString::number(i < b.passif.sections.size() ? b.passif.sections[i].solde : 0);
    out << QString::number(b.totaux.total_actif) + ' ' + QString::number(b.totaux.total_passif);
    out << QStringLiteral("0 0");   // the row under the totals
    return out;
}

// "account amount" of every line of the income statement page's two tables.
QStringList resultat_affiche(const CompteResultatWidget& page)
{
    QStringList out;
    for (const QTableWidget* t : {page.produits_table, page.charges_table})
        for (int r = 0; r < t->rowCount(); ++r)
            if (nombre(texte(t, r, 1)) != 0)
                out << texte(t, r, 0).section(' ', 0, 0) + ' ' + QString::number(nombre(texte(t, r, 1)));
    return out;
}
QStringList resultat_de(const noyau::MoteurComptable& m)
{
    const comptabilite::CompteResultat cr = comptabilite::CompteResultatGenerator(m).generer(JANVIER, AUJOURDHUI);
    QStringList out;
    for (const auto* cote : {&cr.produits, &cr.charges})
        for (const auto& s : cote->sections)
            if (s.montant != 0)
                out << s.code + ' ' + QString::number(s.montant);
    return out;
}

// "piece debit credit" of the ledger page's movements, and of 571 in an engine.
QStringList grand_livre_affiche(const GrandLivreWidget& page)
{
    QStringList out;
    for (int r = 0; r + 2 < test_support::lignes(page.table); ++r)
        out << test_support::cellule(page.table, r, 2) + ' ' + QString::number(nombre(test_support::cellule(page.table, r, 4)))
                   + ' ' + QString::number(nombre(test_support::cellule(page.table, r, 5)));
    out.sort();
    return out;
}
QStringList grand_livre_de(const noyau::MoteurComptable& m, const QDate& debut, const QDate& fin)
{
    QStringList out;
    for (const auto& e : m.ecritures)
        if (e->date >= debut && e->date <= fin)
            for (const auto& l : e->lignes)
                if (l.compte == QLatin1String("571"))
                    out << e->piece.value_or(QString()) + ' ' + QString::number(l.debit) + ' ' + QString::number(l.credit);
    out.sort();
    return out;
}

// "piece debit credit" of each entry the entries page lists, and of the
// entries of this year in an engine.
QStringList ecritures_affichees(const EcritureWidget& page)
{
    QStringList out;
    for (const LigneEcritureResume& e : page.ecritures)
        out << e.piece.value_or(QString()) + ' ' + QString::number(qint64(e.total_debit)) + ' '
                   + QString::number(qint64(e.total_credit));
    out.sort();
    return out;
}
QStringList ecritures_de(const noyau::MoteurComptable& m)
{
    QStringList out;
    for (const auto& e : m.ecritures) {
        if (e->date < JANVIER || e->date > AUJOURDHUI)
            continue;
        qint64 debit = 0, credit = 0;
        for (const auto& l : e->lignes) {
            debit += l.debit;
            credit += l.credit;
        }
        out << e->piece.value_or(QString()) + ' ' + QString::number(debit) + ' ' + QString::number(credit);
    }
    out.sort();
    return out;
}

// "piece account debit credit" of each line of the journal page, then its
// totals; the same of this year's entries in an engine.
QStringList journal_affiche(const JournalWidget& page)
{
    QStringList out;
    for (const auto& l : page.lignes)
        out << l.piece.value_or(QString()) + ' ' + l.compte + ' ' + QString::number(l.debit) + ' '
                   + QString::number(l.credit);
    out.sort();
    out << QString::number(page.total_debit) + ' ' + QString::number(page.total_credit);
    return out;
}
QStringList journal_de(const noyau::MoteurComptable& m)
{
    QStringList out;
    qint64 debit = 0, credit = 0;
    for (const auto& e : m.ecritures) {
        if (e->date < JANVIER || e->date > AUJOURDHUI)
            continue;
        for (const auto& l : e->lignes) {
            out << e->piece.value_or(QString()) + ' ' + l.compte + ' ' + QString::number(l.debit) + ' '
                       + QString::number(l.credit);
            debit += l.debit;
            credit += l.credit;
        }
    }
    out.sort();
    out << QString::number(debit) + ' ' + QString::number(credit);
    return out;
}

QStringList cartes_affichees(const DashboardWidget& page)
{
    QStringList out;
    for (int c = 0; c < page.tresorerie_grid->count(); ++c)
        if (QLayoutItem* item = page.tresorerie_grid->itemAtPosition(0, c))
            out << item->widget()->findChildren<QLabel*>().last()->text();
    return out;
}
QStringList cartes_de(const noyau::MoteurComptable& m)
{
    QStringList out;
    for (const auto& p : paiement::soldes_tresorerie(m))
        out << grouped_comma_fcfa(double(p.solde));
    return out;
}

// Per account, the totals of the entries dated before `jour`.
QStringList totaux_avant(const noyau::MoteurComptable& m, const QDate& jour)
{
    QHash<QString, modeles::Totaux> t;
    for (const auto& e : m.ecritures)
        if (e->date < jour)
            for (const auto& l : e->lignes) {
                t[l.compte].debit += l.debit;
                t[l.compte].credit += l.credit;
            }
    QStringList out;
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        out << it.key() + ' ' + QString::number(it->debit) + ' ' + QString::number(it->credit);
    out.sort();
    return out;
}
QStringList totaux_reportes(const noyau::MoteurComptable& m)
{
    QStringList out;
    for (auto it = m.totaux_reportes.cbegin(); it != m.totaux_reportes.cend(); ++it)
        if (it->debit != 0 || it->credit != 0)
            out << it.key() + ' ' + QString::number(it->debit) + ' ' + QString::number(it->credit);
    out.sort();
    return out;
}

// The "TOTAUX" row of each sheet that has one: "sheet: debit credit".
QStringList totaux_du_classeur(const QString& chemin)
{
    QStringList out;
    QString erreur;
    for (const test_support::FeuilleLue& f : test_support::lire_classeur(chemin, &erreur)) {
        for (int i = 0; i < f.cellules.size(); ++i) {
            if (!f.cellules[i].contains(QLatin1String(" s TOTAUX")))
                continue;
            const QString ligne = f.cellules[i].section(' ', 0, 0).remove(QRegularExpression(QStringLiteral("^[A-Z]+")));
            QStringList montants;
            for (int j = i + 1; j < f.cellules.size(); ++j) {
                const QString cellule = f.cellules[j];
                if (cellule.section(' ', 0, 0).remove(QRegularExpression(QStringLiteral("^[A-Z]+"))) != ligne)
                    break;
                if (cellule.section(' ', 1, 1) == QLatin1String("n"))
                    montants << QString::number(qint64(cellule.section(' ', 2, 2).toDouble()));
            }
            out << f.nom + QStringLiteral(": ") + montants.join(' ');
        }
    }
    if (!erreur.isEmpty())
        out << erreur;
    return out;
}

// What a page shows and the file does not, and the other way round.
QString ecart(const char* page, const QStringList& vu, const QStringList& attendu)
{
    QStringList en_trop, manquants;
    for (const QString& l : vu)
        if (!attendu.contains(l))
            en_trop << l;
    for (const QString& l : attendu)
        if (!vu.contains(l))
            manquants << l;
    return QStringLiteral("%1 : en trop [%2], manquants [%3]")
        .arg(QString::fromUtf8(page), en_trop.join(QLatin1String(" | ")), manquants.join(QLatin1String(" | ")));
}

// The backup `copie` without the fiscal year `code`, its checksum written
// again as the program writes it: a copy the restore takes.
bool sans_l_exercice(const QString& copie, const QString& code)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copie"));
        db.setDatabaseName(copie);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // Into the file itself, no log beside it.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.prepare(QStringLiteral("DELETE FROM exercices WHERE code = ?")))
            return false;
        q.addBindValue(code);
        if (!q.exec() || q.numRowsAffected() != 1)
            return false;
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copie"));
    QFile f(copie);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return false;
    QFile empreinte(sauvegarde::chemin_empreinte(copie));
    return empreinte.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && empreinte.write(h.result().toHex() + "  " + QFileInfo(copie).fileName().toUtf8() + '\n') > 0;
}

qint64 compter(const QString& sql)
{
    return session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(sql);
            return q.next() ? q.value(0).toLongLong() : -1;
        },
        Verrou::Lecture);
}

} // namespace

class TstLivresPartages : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    QTemporaryDir m_dir;
    Boutique m_boutique;

    ComptabiliteIntegration& livres() { return m_livres->integration(); }
    QString fichier() const { return m_db->db_path(); }

    // The pages of this program, each read once before the other program posts.
    struct Pages {
        BalanceWidget balance;
        BilanWidget bilan;
        CompteResultatWidget resultat;
        GrandLivreWidget grand_livre;
        DashboardWidget tableau;
    };

    static void choisir_571(GrandLivreWidget& page)
    {
        page.date_debut->set_date(JANVIER);
        page.date_fin->set_date(AUJOURDHUI);
        for (int i = 0; i < page.combo_compte->count(); ++i)
            if (page.combo_compte->itemData(i).toMap().value(QStringLiteral("code")).toString() == QLatin1String("571"))
                page.combo_compte->setCurrentIndex(i);
        QVERIFY(test_support::lue(page));
    }

    static bool tableau_lu(DashboardWidget& page)
    {
        return QTest::qWaitFor([&] { return !page.chargement_en_cours(); }, 10000);
    }

    // Every figure of the pages, read again as the user reads them (the
    // refresh buttons; the dashboard's reload), beside the file's.
    void comme_le_fichier(Pages& p)
    {
        QTest::mouseClick(p.balance.btn_refresh, Qt::LeftButton);
        QVERIFY(test_support::lue(p.balance));
        QVERIFY(test_support::relire(p.bilan));
        QVERIFY(test_support::relire(p.resultat));
        QVERIFY(test_support::relire(p.grand_livre));
        p.tableau.load_data();
        QVERIFY(tableau_lu(p.tableau));

        const std::unique_ptr<noyau::MoteurComptable> fichier = livres_du_fichier(livres());
        QCOMPARE(balance_affichee(p.balance), balance_de(*fichier));
        QCOMPARE(bilan_affiche(p.bilan), bilan_de(*fichier, AUJOURDHUI));
        QCOMPARE(resultat_affiche(p.resultat), resultat_de(*fichier));
        QCOMPARE(grand_livre_affiche(p.grand_livre), grand_livre_de(*fichier, JANVIER, AUJOURDHUI));
        QCOMPARE(cartes_affichees(p.tableau), cartes_de(*fichier));
        QCOMPARE(totaux_reportes(livres().moteur()), totaux_avant(*fichier, JANVIER));

        // The workbook of the trial balance page, beside one written from the file's entries.
        test_support::Repondeur repondeur;
        const QString classeur = m_dir.filePath(QStringLiteral("balance_%1").arg(++m_exports));
        p.balance.choisir_fichier = [classeur](QWidget*) { return classeur; };
        QTest::mouseClick(p.balance.btn_export, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(repondeur.vus.size(), 1, 30000);
        QCOMPARE(repondeur.vus.first(), "Export|Exporté vers " + classeur + ".xlsx");
        const QString reference = m_dir.filePath(QStringLiteral("reference_%1.xlsx").arg(m_exports));
        const modeles::ExerciceRef annee = livres().exercice_courant();
        QVERIFY(exports::ExportExcel(*fichier).ecrire(reference, annee->date_debut, annee->date_fin, false, {}).ok);
        const QStringList attendus = totaux_du_classeur(reference);
        QVERIFY2(attendus.size() >= 2, qPrintable(attendus.join(QLatin1String(" / "))));
        QCOMPARE(totaux_du_classeur(classeur + ".xlsx"), attendus);
    }

    int m_exports = 0;

    // The six tabs of the accounting window and its dashboard, as a user
    // leaves them: each shown, read, then hidden behind another tab.
    struct Onglets {
        EcritureWidget ecritures;
        JournalWidget journal;
        GrandLivreWidget grand_livre;
        BalanceWidget balance;
        BilanWidget bilan;
        CompteResultatWidget resultat;
        DashboardWidget tableau;
    };
    // One of them: its read ended, what it shows and the same of the file.
    struct Vue {
        const char* nom;
        QWidget* page;
        std::function<bool()> lue;
        std::function<QStringList()> affichee;
        std::function<QStringList(const noyau::MoteurComptable&)> du_fichier;
    };
    std::vector<Vue> vues(Onglets& o)
    {
        const auto lue = [this](const PageComptable& page) {
            return [this, &page] { return livres().est_charge() && !page.en_chargement(); };
        };
        // The cash cards wait for the books with no read under way.
        const auto cartes_lues = [this, &o] {
            if (!livres().est_charge() || o.tableau.chargement_en_cours())
                return false;
            for (int c = 0; c < o.tableau.tresorerie_grid->count(); ++c)
                if (QLayoutItem* item = o.tableau.tresorerie_grid->itemAtPosition(0, c))
                    if (item->widget()->toolTip() == ComptabiliteIntegration::MESSAGE_CHARGEMENT)
                        return false;
            return true;
        };
        return {
            {"Écritures", &o.ecritures, lue(o.ecritures), [&o] { return ecritures_affichees(o.ecritures); },
             ecritures_de},
            {"Journal", &o.journal, lue(o.journal), [&o] { return journal_affiche(o.journal); }, journal_de},
            {"Grand livre", &o.grand_livre, lue(o.grand_livre), [&o] { return grand_livre_affiche(o.grand_livre); },
             [](const noyau::MoteurComptable& m) { return grand_livre_de(m, JANVIER, AUJOURDHUI); }},
            {"Balance", &o.balance, lue(o.balance), [&o] { return balance_affichee(o.balance); }, balance_de},
            {"Bilan", &o.bilan, lue(o.bilan), [&o] { return bilan_affiche(o.bilan); },
             [](const noyau::MoteurComptable& m) { return bilan_de(m, AUJOURDHUI); }},
            {"Compte de résultat", &o.resultat, lue(o.resultat), [&o] { return resultat_affiche(o.resultat); },
             resultat_de},
            {"Tableau de bord", &o.tableau, cartes_lues, [&o] { return cartes_affichees(o.tableau); }, cartes_de},
        };
    }

    // Each page shown, read, then hidden: as the file stands.
    void lire_puis_cacher(Onglets& o)
    {
        choisir_571(o.grand_livre);
        for (const Vue& v : vues(o)) {
            v.page->resize(1000, 700);
            v.page->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.page));
            QVERIFY2(QTest::qWaitFor(v.lue, 60000), v.nom);
            v.page->hide();
        }
        const std::unique_ptr<noyau::MoteurComptable> fichier = livres_du_fichier(livres());
        for (const Vue& v : vues(o)) {
            const QStringList vu = v.affichee();
            const QStringList attendu = v.du_fichier(*fichier);
            QVERIFY2(vu == attendu, qPrintable(ecart(v.nom, vu, attendu)));
        }
    }

    // Each page shown again, no refresh asked: once it has read, the file's
    // figures, read from the store alone.
    void montrer_comme_le_fichier(Onglets& o)
    {
        for (const Vue& v : vues(o)) {
            v.page->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.page));
            QVERIFY2(QTest::qWaitFor(v.lue, 600000), v.nom);
            const QStringList vu = v.affichee();
            const QStringList attendu = v.du_fichier(*livres_du_fichier(livres()));
            QVERIFY2(vu == attendu, qPrintable(ecart(v.nom, vu, attendu)));
            v.page->hide();
        }
    }

    // A shop file of its own, its books loaded: a row that fails leaves
    // nothing behind for the next one.
    void ouvrir_une_boutique()
    {
        comptabilite::ComptabiliteService::reset_instance();
        m_livres.reset();
        m_signaux.reset();
        m_db.reset();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        livres().attendre_chargement();
        comptabilite::ComptabiliteService::reset_instance();
        m_boutique = Boutique::preparer();
    }

    // One object for each year listed, the one the engine, the service and
    // a posting of today run on: this year's is the books' own.
    void une_annee_un_objet()
    {
        const ComptabiliteIntegration::ExerciceRef courant = livres().exercice_courant();
        QVERIFY(courant);
        QCOMPARE(livres().exercice_pour_date(AUJOURDHUI).exercice, courant);
        QCOMPARE(livres().moteur().exercice, courant);
        QCOMPARE(::ComptabiliteService::get_instance().exercice(), courant);
        QStringList codes;
        for (const auto& ex : livres().exercices())
            codes << ex.code;
        QCOMPARE(codes.count(courant->code), 1);
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        QApplication::setQuitOnLastWindowClosed(false);
        ouvrir_une_boutique();
    }
    void cleanupTestCase()
    {
        comptabilite::ComptabiliteService::reset_instance();
        m_livres.reset();
    }

    // The other program's sale, back-dated expense and customer payment,
    // then one of this program's: each amount once on every page, in the
    // workbook, on the cash cards and in the carried totals.
    void ce_que_l_autre_poste()
    {
        const qint64 a_credit = m_boutique.vendre(10000, QStringLiteral("CREDIT"), 0);
        QVERIFY(a_credit);
        Pages p;
        QVERIFY(test_support::relire(p.balance));
        QVERIFY(test_support::relire(p.bilan));
        QVERIFY(test_support::relire(p.resultat));
        choisir_571(p.grand_livre);
        p.tableau.load_data();
        QVERIFY(tableau_lu(p.tableau));

        const QString echec = lancer({QStringLiteral("--evenements"), fichier(), QString::number(a_credit)});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        comme_le_fichier(p);
        QVERIFY(livres().moteur().totaux_reportes.value(QStringLiteral("571")).credit >= 7000);

        QVERIFY(m_boutique.vendre(5000, QStringLiteral("ESPECES")));
        comme_le_fichier(p);
    }

    // A workbook written while the other program sells: its totals balance.
    void export_pendant_les_ventes_de_l_autre()
    {
        const QString arret = m_dir.filePath(QStringLiteral("arret"));
        QProcess autre;
        autre.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ventes-jusqu-a"), fichier(), arret});
        QVERIFY(autre.waitForStarted(-1));
        while (!autre.readAllStandardError().contains("PRET"))
            QVERIFY2(autre.waitForReadyRead(-1), "l'autre programme s'est arrêté avant de vendre");
        const qint64 avant = compter(QStringLiteral("SELECT COUNT(*) FROM ecritures"));
        for (int i = 0; i < 3; ++i) {
            // Some of its sales between two exports, whatever the pace.
            QVERIFY(QTest::qWaitFor(
                [&] { return compter(QStringLiteral("SELECT COUNT(*) FROM ecritures")) >= avant + 5 * (i + 1); }, 600000));
            const QString classeur = m_dir.filePath(QStringLiteral("pendant_%1").arg(i));
            comptabilite::TravailExport travail = comptabilite::TravauxExport(livres()).classeur(classeur);
            QFuture<docs::Resultat> fin = QtConcurrent::run([travail] { return travail({}); });
            QVERIFY(QTest::qWaitFor([&] { return fin.isFinished(); }, 600000));
            QVERIFY2(fin.result().ok, qPrintable(fin.result().message));
            for (const QString& t : totaux_du_classeur(fin.result().chemin)) {
                const QStringList m = t.section(QStringLiteral(": "), 1).split(' ');
                QVERIFY2(m.size() >= 2 && m[0] == m[1] && m[0] != QLatin1String("0"), qPrintable(t));
            }
        }
        QVERIFY(autre.state() == QProcess::Running);
        QFile(arret).open(QIODevice::WriteOnly);
        QVERIFY(autre.waitForFinished(-1));
        QCOMPARE(autre.exitCode(), 0);
        BalanceWidget balance;
        QVERIFY(test_support::relire(balance));
        QCOMPARE(balance_affichee(balance), balance_de(*livres_du_fichier(livres())));
    }

    // The other program's first posting of next year creates it: this one
    // knows it and never stores it again; closed by the other, it takes no
    // entry of this one.
    void annee_creee_par_l_autre()
    {
        session_scope([](Session& s) {
            s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS annees_reecrites (code TEXT)"));
            s.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS annee_reecrite AFTER UPDATE ON exercices "
                                  "BEGIN INSERT INTO annees_reecrites VALUES (NEW.code); END"));
        });
        QString echec = lancer({QStringLiteral("--annee"), fichier(), QStringLiteral("creer")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        (void)livres().moteur();
        QStringList codes;
        for (const auto& ex : livres().exercices())
            codes << ex.code;
        QVERIFY2(codes.contains(ANNEE_SUIVANTE), qPrintable(codes.join(' ')));

        const auto poster = [&](int mois) {
            return livres().enregistrer(modeles::Ecriture(
                QDate(AUJOURDHUI.year() + 1, mois, 1), QStringLiteral("Apport"),
                {modeles::LigneEcriture::au_debit(QStringLiteral("521"), 500),
                 modeles::LigneEcriture::au_credit(QStringLiteral("101"), 500)},
                QStringLiteral("OD")));
        };
        const ComptabiliteIntegration::Resultat r = poster(2);
        QVERIFY2(r.succes(), qPrintable(r.message));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM annees_reecrites")), qint64(0));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM exercices WHERE code = '%1'").arg(ANNEE_SUIVANTE)), qint64(1));

        echec = lancer({QStringLiteral("--annee"), fichier(), QStringLiteral("cloturer")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        const ComptabiliteIntegration::Resultat refus = poster(3);
        QCOMPARE(int(refus.etat), int(ComptabiliteIntegration::Etat::Refusee));
        QVERIFY2(refus.message.contains(QStringLiteral("clôturé")), qPrintable(refus.message));
        QCOMPARE(compter(QStringLiteral("SELECT cloture FROM exercices WHERE code = '%1'").arg(ANNEE_SUIVANTE)), qint64(1));
    }

    // Pages read and hidden while the other program sells: shown again,
    // each reads what it stored.
    void pages_cachees_pendant_les_ventes_de_l_autre()
    {
        Onglets o;
        lire_puis_cacher(o);
        if (QTest::currentTestFailed())
            return;
        const QString echec = lancer({QStringLiteral("--ventes"), fichier(), QStringLiteral("3"), QStringLiteral("2300")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        montrer_comme_le_fichier(o);
    }

    // A backup restored by the other program: every page read before shows
    // the restored file's figures once shown again (after "Chargement…"),
    // never a mix; whether the file then holds fewer entries than the books,
    // as many others, more, or lost a sale this program made after the
    // backup (its pages read after it, or never).
    void restauration_par_l_autre_data()
    {
        QTest::addColumn<int>("ventes_avant");
        QTest::addColumn<bool>("vente_d_ici");
        QTest::addColumn<bool>("relue");   // the pages read after the sales, before the restore
        QTest::addColumn<int>("ventes_apres");
        QTest::newRow("moins d'écritures") << 5 << false << true << 0;
        QTest::newRow("autant, d'autres") << 5 << false << true << 5;
        QTest::newRow("davantage") << 5 << false << true << 7;
        QTest::newRow("une vente d'ici perdue") << 0 << true << true << 1;
        QTest::newRow("une vente d'ici perdue, jamais lue") << 0 << true << false << 1;
    }
    void restauration_par_l_autre()
    {
        QFETCH(int, ventes_avant);
        QFETCH(bool, vente_d_ici);
        QFETCH(bool, relue);
        QFETCH(int, ventes_apres);
        ouvrir_une_boutique();
        const ComptabiliteIntegration::ExerciceRef annee = livres().exercice_courant();
        Onglets o;
        lire_puis_cacher(o);
        if (QTest::currentTestFailed())
            return;
        QString copie;
        QString echec = lancer({QStringLiteral("--sauvegarder"), fichier(), m_dir.path()}, &copie);
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        if (ventes_avant > 0) {
            echec = lancer({QStringLiteral("--ventes"), fichier(), QString::number(ventes_avant)});
            QVERIFY2(echec.isEmpty(), qPrintable(echec));
        }
        if (vente_d_ici)
            QVERIFY(m_boutique.vendre(4100, QStringLiteral("ESPECES")));
        if (relue) {
            for (const Vue& v : vues(o))
                v.page->show();
            montrer_comme_le_fichier(o);
            if (QTest::currentTestFailed())
                return;
        }

        echec = lancer({QStringLiteral("--restaurer"), fichier(), copie, m_dir.path()});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        // Other amounts than those the restore took away: a page that kept
        // them would not show the file's figures.
        if (ventes_apres > 0) {
            echec = lancer({QStringLiteral("--ventes"), fichier(), QString::number(ventes_apres), QStringLiteral("1700")});
            QVERIFY2(echec.isEmpty(), qPrintable(echec));
        }
        // Every read the trial balance shows from now on is the file's.
        QStringList vus;
        connect(&o.balance, &PageComptable::actualisee, this, [&](bool lue) {
            if (lue)
                vus << balance_affichee(o.balance).join('\n');
        });
        montrer_comme_le_fichier(o);
        if (QTest::currentTestFailed())
            return;
        const QString attendu = balance_de(*livres_du_fichier(livres())).join('\n');
        QVERIFY(!vus.isEmpty());
        for (const QString& v : std::as_const(vus))
            QCOMPARE(v, attendu);
        // And nothing counted twice afterwards.
        QVERIFY(m_boutique.vendre(300, QStringLiteral("ESPECES")));
        QVERIFY(test_support::relire(o.balance));
        QCOMPARE(balance_affichee(o.balance), balance_de(*livres_du_fichier(livres())));
        // The year the file holds is still the books' own object.
        QCOMPARE(livres().exercice_courant(), annee);
        une_annee_un_objet();
    }

    // A backup without this year's row, restored by the other program: the
    // year is listed once here, stored again, and this program's next sale
    // goes to it, whether a page read the restored file before the sale or
    // the sale came first.
    void restauration_sans_l_annee_data()
    {
        QTest::addColumn<bool>("lue_avant_la_vente");
        QTest::newRow("lue avant la vente") << true;
        QTest::newRow("vendue aussitôt") << false;
    }
    void restauration_sans_l_annee()
    {
        QFETCH(bool, lue_avant_la_vente);
        ouvrir_une_boutique();
        const QString annee = livres().exercice_courant()->code;
        QString copie;
        QString echec = lancer({QStringLiteral("--sauvegarder"), fichier(), m_dir.path()}, &copie);
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        QVERIFY(sans_l_exercice(copie, annee));
        echec = lancer({QStringLiteral("--ventes"), fichier(), QStringLiteral("2")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        echec = lancer({QStringLiteral("--restaurer"), fichier(), copie, m_dir.path()});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM exercices WHERE code = '%1'").arg(annee)), qint64(0));

        const ComptabiliteIntegration::ExerciceRef objet = livres().exercice_courant();
        const QString stockee = QStringLiteral("SELECT COUNT(*) FROM exercices WHERE code = '%1'").arg(annee);
        BalanceWidget balance;
        const auto lue = [&] {
            return test_support::relire(balance)
                   && QTest::qWaitFor([&] { return livres().est_charge() && !balance.en_chargement(); }, 600000);
        };
        // Each road stores the year again on its own: the books loaded
        // anew, or the sale's own transaction.
        if (lue_avant_la_vente) {
            QVERIFY(lue());
            QCOMPARE(compter(stockee), qint64(1));
        }
        const qint64 vente = m_boutique.vendre(900, QStringLiteral("ESPECES"));
        QVERIFY(vente);
        QCOMPARE(compter(stockee), qint64(1));
        QVERIFY(lue());
        QCOMPARE(compter(stockee), qint64(1));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = 'VTE-%1'").arg(vente)), qint64(1));
        QStringList codes;
        for (const auto& ex : livres().exercices())
            codes << ex.code;
        QCOMPARE(codes.count(annee), 1);
        QCOMPARE(livres().exercice_courant(), objet);
        une_annee_un_objet();
        QCOMPARE(balance_affichee(balance), balance_de(*livres_du_fichier(livres())));
    }

    // A backup taken before the other program opened next year, restored:
    // next year leaves this program's list (it is not the books' own, and
    // nothing stores it again), this year stays one object.
    void restauration_sans_une_autre_annee()
    {
        ouvrir_une_boutique();
        const ComptabiliteIntegration::ExerciceRef objet = livres().exercice_courant();
        QString copie;
        QString echec = lancer({QStringLiteral("--sauvegarder"), fichier(), m_dir.path()}, &copie);
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        echec = lancer({QStringLiteral("--annee"), fichier(), QStringLiteral("creer")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        const auto annees = [&] {
            QStringList codes;
            for (const auto& ex : livres().exercices())
                codes << ex.code;
            return codes;
        };
        BalanceWidget balance;
        const auto lue = [&] {
            return test_support::relire(balance)
                   && QTest::qWaitFor([&] { return livres().est_charge() && !balance.en_chargement(); }, 600000);
        };
        QVERIFY(lue());
        QVERIFY2(annees().contains(ANNEE_SUIVANTE), qPrintable(annees().join(' ')));

        echec = lancer({QStringLiteral("--restaurer"), fichier(), copie, m_dir.path()});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        QVERIFY(lue());
        QVERIFY2(!annees().contains(ANNEE_SUIVANTE), qPrintable(annees().join(' ')));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM exercices WHERE code = '%1'").arg(ANNEE_SUIVANTE)), qint64(0));
        QCOMPARE(livres().exercice_courant(), objet);
        une_annee_un_objet();
        QCOMPARE(balance_affichee(balance), balance_de(*livres_du_fichier(livres())));
    }

    // The dashboard shown while another program's restore is loaded anew:
    // its read starts while the books load and is held on its worker until
    // they are loaded. Its cards then show the file within a second, never
    // "—" waiting for a load that has ended.
    void tableau_lu_apres_un_rechargement_court()
    {
        ouvrir_une_boutique();
        Onglets o;
        DashboardWidget& tableau = o.tableau;
        const Vue vue = vues(o).back();
        tableau.resize(1000, 700);
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        QVERIFY(QTest::qWaitFor(vue.lue, 60000));
        QString copie;
        QString echec = lancer({QStringLiteral("--sauvegarder"), fichier(), m_dir.path()}, &copie);
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        echec = lancer({QStringLiteral("--ventes"), fichier(), QStringLiteral("3"), QStringLiteral("2300")});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));
        // Read with the other program's sales: past the backup's last entry.
        tableau.load_data();
        QVERIFY(QTest::qWaitFor(vue.lue, 60000));
        QCOMPARE(vue.affichee(), vue.du_fichier(*livres_du_fichier(livres())));
        echec = lancer({QStringLiteral("--restaurer"), fichier(), copie, m_dir.path()});
        QVERIFY2(echec.isEmpty(), qPrintable(echec));

        // Every worker of the pool the page reads on held, so that its read
        // comes back only once the books are loaded.
        QThreadPool* fils = QThreadPool::globalInstance();
        QSemaphore liberation;
        std::atomic<int> tenus{0};
        const int nombre = fils->maxThreadCount();
        const auto liberer = qScopeGuard([&] { liberation.release(nombre); });
        for (int i = 0; i < nombre; ++i)
            fils->start([&] {
                ++tenus;
                liberation.acquire();
            });
        QVERIFY(QTest::qWaitFor([&] { return tenus == nombre; }, 60000));
        tableau.load_data();
        QVERIFY2(!livres().est_charge(), "la restauration n'a pas rechargé les livres");
        QVERIFY(QTest::qWaitFor([&] { return livres().est_charge(); }, 600000));
        QVERIFY(tableau.chargement_en_cours());
        liberation.release(nombre);
        QElapsedTimer depuis;
        depuis.start();
        const bool lue = QTest::qWaitFor(vue.lue, 1000);
        QVERIFY2(lue, qPrintable(QStringLiteral("cartes %1 après %2 ms").arg(vue.affichee().join(' ')).arg(depuis.elapsed())));
        QCOMPARE(vue.affichee(), vue.du_fichier(*livres_du_fichier(livres())));
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QApplication app(argc, argv);
    const QByteArray mode = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (mode == "--evenements" && argc >= 4)
        return evenements(arg(2), arg(3).toLongLong());
    if (mode == "--ventes" && argc >= 4)
        return ventes(arg(2), arg(3).toInt(), argc >= 5 ? arg(4).toLongLong() : 100);
    if (mode == "--ventes-jusqu-a" && argc >= 4)
        return ventes_jusqu_a(arg(2), arg(3));
    if (mode == "--annee" && argc >= 4)
        return annee(arg(2), arg(3));
    if (mode == "--sauvegarder" && argc >= 4)
        return sauvegarder(arg(2), arg(3));
    if (mode == "--restaurer" && argc >= 5)
        return restaurer(arg(2), arg(3), arg(4));
    TstLivresPartages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_livres_partages.moc"
