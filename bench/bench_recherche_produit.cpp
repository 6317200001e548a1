// One keystroke in the product search field over 10 000 products: the name
// query, the suggestion model's refill, the completer's filtering and the
// first paint of the six visible pop-up rows; beside it, in the same run,
// the bare name query alone (same SQL, same bound pattern, rows read).
// Three kinds of keystroke: a text many names contain (the sort of a
// thousand matches before the first 15), a text one name contains, and a
// text none contains. Each prints its mean and worst time and the ratio of
// the means; the goal is one frame (16 ms) and a ratio under 1.5.
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::chrono_ms;
using bench::Mesure;

void rapport(const char* nom, const Mesure& m, const Mesure& b)
{
    constexpr bench::Colonnes colonnes{.nom = 34, .chiffres = 7};
    bench::ligne(nom, m, colonnes);
    bench::ligne("  requête seule", b, colonnes);
    bench::ligne_rapport("", bench::ratio(m, b), colonnes);
    std::printf("\n");
    std::fflush(stdout);
}

void remplir(int produits)
{
    session_scope([&](Session& s) {
        QSqlQuery p(s.database());
        p.prepare(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, quantite_base, "
                                 "gestion_stock, actif) VALUES (?, 'Épicerie', ?, 'Unité', ?, 1, 1)"));
        for (int i = 1; i <= produits; ++i) {
            p.addBindValue(QStringLiteral("Produit %1").arg(i * 7919 % produits, 5, 10, QLatin1Char('0')));
            p.addBindValue(100 + i % 900);
            p.addBindValue(i % 25);
            Session::exec(p);
        }
    });
}

// The field's name query, bare: what the keystroke cannot do without.
int requete_seule(const QString& texte)
{
    return session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom, quantite_base, gestion_stock, chemin_image FROM produit "
                                                "WHERE nom IS NOT NULL AND nom <> '' AND nom LIKE ? ESCAPE '\\' "
                                                "ORDER BY nom, id LIMIT 15"),
                                 {motif_contient(texte)});
            int n = 0;
            while (q.next()) {
                for (int c = 0; c < 5; ++c)
                    (void)q.value(c);
                ++n;
            }
            return n;
        },
        Verrou::Lecture);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    ProcessSignals signaux;
    remplir(10000);

    ProductSearchWidget champ;
    champ.resize(500, 40);
    champ.show();
    app.processEvents();
    QAbstractItemView* popup = champ.completer->popup();

    struct Cas {
        const char* nom;
        QString prefixe;
        QChar touche;
        int attendu;   // suggestion rows after the key
    };
    const Cas cas[] = {
        {"frappe « Produit 0 » + « 1 »", QStringLiteral("Produit 0"), QLatin1Char('1'), 15},
        {"frappe « 0123 » + « 4 »", QStringLiteral("0123"), QLatin1Char('4'), 1},
        {"frappe « zz » + « z »", QStringLiteral("zz"), QLatin1Char('z'), 0},
    };
    for (const Cas& c : cas) {
        const QString texte = c.prefixe + c.touche;
        const auto avant = [&] {
            popup->hide();
            champ.search_input->setText(c.prefixe);
            champ.search_input->setFocus();
            app.processEvents();
        };
        // Keystroke and bare query in turn, so that the load of a shared
        // machine weighs on both alike.
        std::vector<double> frappes;
        std::vector<double> brutes;
        int lues = 0;
        for (int i = 0; i < 60; ++i) {
            avant();
            frappes.push_back(chrono_ms([&] {
                QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c.touche));
                QApplication::sendEvent(champ.search_input, &appui);
                QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c.touche));
                QApplication::sendEvent(champ.search_input, &relache);
                app.processEvents();
                if (popup->isVisible())
                    popup->repaint();
            }));
            if (champ.search_input->text() != texte || champ.completion_model->rowCount() != c.attendu)
                throw std::runtime_error("frappe: suggestions inattendues");
            // The rows were painted: the pop-up is open whenever there are some.
            if (popup->isVisible() != (c.attendu > 0))
                throw std::runtime_error("frappe: pop-up inattendu");
            brutes.push_back(chrono_ms([&] { lues = requete_seule(texte); }));
            if (lues != c.attendu)
                throw std::runtime_error("requête seule: lignes inattendues");
        }
        rapport(c.nom, bench::resumer(frappes), bench::resumer(brutes));
    }
    return 0;
}
