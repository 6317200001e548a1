// One keystroke in the sales dialog's search field over 10 000 products
// (suggestion query, model update, first paint of the popup's 5 rows) beside
// the bare name query on the same file. Prints the mean and worst time and
// the ratio of the means; goal: one frame (16 ms), ratio under 1.5.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/ventes/vente_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

namespace {

using bench::Mesure;
using bench::mesurer;

QString terme(int i)
{
    return QStringLiteral("riz %1").arg(i % 10);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_vente_dialog"};
    ProcessSignals signaux;

    std::printf("Préparation : 10 000 produits...\n");
    std::fflush(stdout);
    {
        Session s = get_manager().get_session();
        unit_of_work(s, [&] {
            QSqlQuery p(s.database());
            p.prepare(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, unite_base, chemin_image,"
                                     " gestion_stock, actif) VALUES (?, ?, 10, 'Unité', ?, 1, 1)"));
            const char* mots[] = {"Riz", "Huile", "Sucre", "Savon", "Lait"};
            for (int i = 0; i < 10000; ++i) {
                p.addBindValue(QStringLiteral("%1 %2 kg").arg(QLatin1String(mots[i % 5])).arg(i));
                p.addBindValue(100.0 + i);
                p.addBindValue(i % 3 ? QVariant() : QVariant(QStringLiteral("images/p%1.png").arg(i)));
                Session::exec(p);
            }
        });
    }

    VenteDialog d(nullptr, 1);
    d.show();
    QAbstractItemView* popup = d.completer->popup();
    QImage image(320, 250, QImage::Format_ARGB32_Premultiplied);

    const Mesure frappe = mesurer(200, [&](int i) {
        d.recherche_input->setText(terme(i));   // one query, the model replaced
        d.completer->setCompletionPrefix(terme(i));
        d.completer->complete();
        popup->viewport()->render(&image);      // the visible rows painted
    });
    popup->hide();
    const Mesure nue = mesurer(200, [&](int i) {
        Session s = get_manager().get_session();
        QSqlQuery q = s.exec(QStringLiteral("SELECT nom FROM produit WHERE nom LIKE ? ORDER BY nom LIMIT 10"),
                             {QStringLiteral("%") + terme(i) + QStringLiteral("%")});
        while (q.next()) {
        }
    });
    bench::ligne("frappe (requête, modèle, 5 lignes)", frappe);
    bench::ligne("requête des noms seule", nue);
    bench::ligne_rapport("frappe", bench::ratio(frappe, nue));
    return 0;
}
