/*
 * Carries out the stock side of a sale line with three statements prepared in the constructor. The
 * caller reads the product with lire_produit, then passes that reading to sortir, which takes from
 * it the stock before the sale and works out the stock after. Whether the stock suffices is
 * decided by the UPDATE on the current row, and the movement row is inserted only once that update
 * has succeeded.
 */
#include "core/services/sortie_stock.h"

#include "core/db/models/formats.h"
#include "core/db/models/produit.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"

SortieStockVente::SortieStockVente(Session& s)
    : m_produit(s.prepare(QStringLiteral(
          "SELECT unite_base, quantite_base, gestion_stock FROM produit WHERE id = ?"))),
      m_sortie(s.prepare(QStringLiteral(
          "UPDATE produit SET quantite_base = quantite_base - ? WHERE id = ? AND quantite_base >= ?"))),
      m_mouvement(s.prepare(QStringLiteral(
          "INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base, "
          "stock_avant, stock_apres, prix_unitaire, reference, motif, utilisateur, date_mouvement) "
          "VALUES (?, 'SORTIE', ?, ?, ?, ?, ?, ?, ?, 'Vente', ?, ?)")))
{
    // One row read once: a scrollable result would build a row cache per line.
    m_produit.setForwardOnly(true);
}

std::optional<SortieStockVente::ProduitLu> SortieStockVente::lire_produit(qint64 produit_id)
{
    Session::exec(m_produit, produit_id);
    if (!m_produit.next()) {
        // Each way out ends the read with finish(), which leaves the prepared statement ready for
        // the next line.
        m_produit.finish();
        return std::nullopt;
    }
    ProduitLu p;
    p.id = produit_id;
    p.unite_base = m_produit.value(0).toString();
    p.quantite_base = m_produit.value(1).toDouble();
    const QVariant gere = m_produit.value(2);
    // A NULL flag counts as not managed, although ProduitLu starts with true.
    p.gestion_stock = !gere.isNull() && gere.toInt() != 0;
    m_produit.finish();
    return p;
}

QString SortieStockVente::nom_produit(Session& s, qint64 produit_id)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT nom FROM produit WHERE id = ?"), {produit_id});
    return q.next() ? q.value(0).toString() : QString();
}

double SortieStockVente::sortir(Session& s, const ProduitLu& produit, double quantite, const QString& unite,
                                double quantite_base, double prix, const QString& reference,
                                const QString& utilisateur, const QString& moment)
{
    // An unmanaged product gets no update and no movement row; its stock comes back as it was
    // read.
    if (!produit.gestion_stock)
        return produit.quantite_base;
    // The quantity is bound twice, as the amount taken off and as the minimum in stock: 5 out of 5
    // passes and leaves 0, 6 out of 5 touches no row.
    Session::exec(m_sortie, quantite_base, produit.id, quantite_base);
    if (m_sortie.numRowsAffected() != 1) {
        // The refusal reads the stock in the product's packagings, as its card does.
        const std::optional<Produit> complet = Produit::charger(s, produit.id);
        const QString dispo = complet ? formater_stock(produit.quantite_base, &*complet)
                                      : formater_stock(produit.quantite_base, produit.unite_base, {});
        const QString nom = complet ? complet->nom : nom_produit(s, produit.id);
        throw ErreurStock(QStringLiteral("Stock insuffisant pour %1. Dispo: %2").arg(isole(nom), dispo));
    }
    // Computed from the earlier reading, not read again: 10 read and 3 sold give 7.
    const double apres = produit.quantite_base - quantite_base;
    Session::exec(m_mouvement, produit.id, quantite, unite, quantite_base, produit.quantite_base, apres, prix,
                  reference, utilisateur, moment);
    return apres;
}
