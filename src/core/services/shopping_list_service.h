#pragma once
// The shop's list of products to order ("liste d'achat"), kept in memory in
// insertion order and mirrored in data/shopping_list.json below the shop's
// folder. Every change rewrites the whole file at once (through a temporary
// file, so a failed save leaves the previous file whole). The file is read
// once, when the service is built.
//
// A record keeps the keys it was read with, in their order; one written by
// add_item has id, nom, quantite, stock_actuel, stock_min, added_at. A record
// read without an integer `id` or a numeric `quantite` is skipped (logged).
// A file that cannot be read as a list is renamed aside, never overwritten.
#include "core/config/defaults.h"   // config::JsonValue, the ordered JSON value

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class ShoppingListService {
public:
    // The file in `data_dir` (created when missing); by default the "data"
    // folder of the shop's folder. Throws when the folder cannot be made.
    explicit ShoppingListService(const QString& data_dir = QString());

    const QString& data_dir() const { return m_data_dir; }
    const QString& file_path() const { return m_file_path; }

    // Adds `quantite` to the product's record, or appends a new record (the
    // name and the stock figures are those of the first addition). Numbers
    // keep their kind: an integer is written 3, a floating value 3.0.
    // Refuses a quantity of 0 or less, or one that is no number. False when
    // refused or when the file could not be written (the change stays in
    // memory; derniere_erreur() tells why).
    bool add_item(qint64 produit_id, const QString& nom, const QVariant& quantite,
                  const QVariant& stock_actuel = 0, const QVariant& stock_min = 0);
    // The first record of that product, or none.
    std::optional<config::JsonValue> get_item(qint64 produit_id) const;
    // Sets the product's quantity; 0 or less removes the record. False when
    // the product is not listed (nothing written) or the save failed.
    bool update_quantity(qint64 produit_id, const QVariant& quantite);
    // Removes every record of the product and saves; false when the save failed.
    bool remove_item(qint64 produit_id);
    // Empties the list and saves; false when the save failed.
    bool clear();

    // The records, in order (a copy).
    std::vector<config::JsonValue> get_all() const { return m_items; }
    int get_total_items() const { return static_cast<int>(m_items.size()); }
    double get_total_quantity() const;
    bool is_empty() const { return m_items.empty(); }

    // French reason of the last failed save or load, empty after a success.
    const QString& derniere_erreur() const { return m_derniere_erreur; }

    // The file's bytes for the current list saved at `moment`.
    QByteArray contenu_fichier(const QDateTime& moment) const;
    // Local date and time as the file writes them: 2025-03-05T14:07:09, with
    // ".123456" when the microseconds are not zero.
    static QString horodatage(const QDateTime& moment);

private:
    void load();
    bool save();
    int trouver(qint64 produit_id) const;

    QString m_data_dir;
    QString m_file_path;
    std::vector<config::JsonValue> m_items;
    QString m_derniere_erreur;
    bool m_fichier_bloque = false;   // an unreadable file that stayed in place
};

// The shop's list, built on first use (after the database is set up).
ShoppingListService& shopping_list_service();
