/*
 * Keeps a list of products to order in memory and mirrors it in a JSON file under the data folder.
 * The constructor prepares the folder and loads the file; after that, a change to m_items is
 * followed by a rewrite of the whole file through save(). Items stay JSON values throughout, so
 * the integer or decimal kind of a quantity survives a round trip, and so do members this code
 * doesn't use. Failures are reported by a false return and a French text in m_derniere_erreur, and
 * a failed write does not undo the change in memory.
 */
#include "core/services/shopping_list_service.h"

#include "core/db/config.h"
#include "core/platform/app_data.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

using config::JsonValue;
using platform::console;

namespace {

const QString LOGGER_NAME = QStringLiteral("core.services.shopping_list_service");

// Swallows whatever the logger throws, so a logging failure cannot escape from load() or save()
// and hide the result they report.
void journal(const QString& texte, bool erreur = true)
{
    try {
        auto logger = get_logger(LOGGER_NAME);
        if (erreur)
            logger->error(to_log(texte));
        else
            logger->warn(to_log(texte));
    } catch (...) {
        // The console line below the caller's still tells.
    }
}

// JSON integers and doubles are two distinct types here; both count as numbers.
bool est_nombre(const JsonValue& v)
{
    return v.type() == JsonValue::Type::Integer || v.type() == JsonValue::Type::Double;
}

double nombre(const JsonValue& v)
{
    return v.to_variant().toDouble();
}

// A number handed in by a caller, keeping its kind; none for anything else.
std::optional<JsonValue> nombre_json(const QVariant& v)
{
    const JsonValue j = JsonValue::from_variant(v);
    if (!est_nombre(j))
        return std::nullopt;
    return j;
}

// Sum keeping integers integral: 10 + 5 is 15, 3.0 + 2 is 5.0.
JsonValue additionner(const JsonValue& a, const JsonValue& b)
{
    if (a.type() == JsonValue::Type::Integer && b.type() == JsonValue::Type::Integer)
        return JsonValue::integer(a.to_variant().toLongLong() + b.to_variant().toLongLong());
    // Reached as soon as one side is a double, so the sum becomes a double too: 2 + 0.5 gives 2.5.
    return JsonValue::number(nombre(a) + nombre(b));
}

// Only an integer id can match: an item whose id is missing, a string or a double such as 3.0 is
// not the product 3.
bool meme_id(const JsonValue& item, qint64 produit_id)
{
    const JsonValue* id = item.member(QStringLiteral("id"));
    return id && id->type() == JsonValue::Type::Integer && id->to_variant().toLongLong() == produit_id;
}

// Groups Qt's error codes into a reason the user can act on; other codes fall back to Qt's own
// text, or to a general phrase when that is empty.
QString raison_fichier(QFileDevice::FileError e, const QString& detail)
{
    switch (e) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("le dossier ou le fichier est protégé en écriture");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("l'écriture a échoué (disque plein ?)");
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return QStringLiteral("le fichier n'a pas pu être remplacé");
    default:
        return detail.isEmpty() ? QStringLiteral("erreur de fichier") : detail;
    }
}

} // namespace

ShoppingListService::ShoppingListService(const QString& data_dir)
    : m_data_dir(data_dir.isEmpty() ? get_app_base_dir() + QStringLiteral("/data") : data_dir)
{
    // The folder must exist before the first save, since QSaveFile creates its file there but no
    // missing folder.
    platform::ensure_dir(m_data_dir);
    m_file_path = QDir(m_data_dir).filePath(QStringLiteral("shopping_list.json"));
    load();
    console(QStringLiteral("🛒 ShoppingListService initialisé (%1 items)").arg(m_items.size()));
}

// ISO form in which the fraction appears only when it isn't zero, as six digits: 45 ms becomes 45
// * 1000 = 45000, padded to ".045000", while a whole second ends at the seconds.
QString ShoppingListService::horodatage(const QDateTime& moment)
{
    QString t = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int ms = moment.time().msec();
    if (ms != 0)
        t += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    return t;
}

void ShoppingListService::load()
{
    // Emptied first, so a missing or unreadable file leaves an empty list; a missing file is no
    // error.
    m_items.clear();
    if (!QFileInfo::exists(m_file_path))
        return;

    QString erreur;
    JsonValue doc;
    QFile f(m_file_path);
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("lecture impossible (") + raison_fichier(f.error(), f.errorString()) + QLatin1Char(')');
    } else {
        doc = JsonValue::parse(f.readAll(), &erreur);
        // Closed before the rename below, because Windows refuses to rename a file that is still
        // open.
        f.close();
        if (erreur.isEmpty() && !doc.is_object())
            erreur = QStringLiteral("le fichier ne contient pas un objet JSON");
        // The checks follow one another through erreur: the first failure keeps its message, and
        // the type of "items" is tested only when nothing failed before. A document without
        // "items" is accepted as an empty list.
        const JsonValue* items = doc.member(QStringLiteral("items"));
        if (erreur.isEmpty() && items && !items->is_array())
            erreur = QStringLiteral("« items » n'est pas une liste");
    }
    if (!erreur.isEmpty()) {
        // Kept aside, so that the next save cannot overwrite what the owner
        // may still want to recover.
        const QString aside = m_file_path + QStringLiteral(".illisible-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        // QFile::rename does not overwrite, so it also fails when a file of that name, stamped to
        // the same second, is already there. The flag below then makes save() refuse to write.
        const bool mis_de_cote = QFile::rename(m_file_path, aside);
        m_fichier_bloque = !mis_de_cote;
        m_derniere_erreur = erreur;
        const QString ligne = QStringLiteral("Erreur chargement liste d'achat: ") + erreur
            + (mis_de_cote ? QStringLiteral(" (fichier mis de côté: ") + QFileInfo(aside).fileName() + QLatin1Char(')')
                           : QStringLiteral(" (le fichier n'a pas pu être mis de côté)"));
        console(ligne);
        journal(ligne);
        return;
    }

    if (const JsonValue* items = doc.member(QStringLiteral("items"))) {
        int ecartes = 0;
        for (const JsonValue& item : items->elements()) {
            const JsonValue* id = item.member(QStringLiteral("id"));
            const JsonValue* q = item.member(QStringLiteral("quantite"));
            // This check lets the rest of the class rely on each item holding an integer id and a
            // numeric "quantite"; add_item() dereferences that member without testing it.
            if (!id || id->type() != JsonValue::Type::Integer || !q || !est_nombre(*q)) {
                ++ecartes;
                continue;
            }
            m_items.push_back(item);
        }
        if (ecartes > 0)
            journal(QStringLiteral("Liste d'achat: %1 article(s) sans identifiant ou quantité ignoré(s)").arg(ecartes),
                    false);
    }
    console(QStringLiteral("📂 Liste d'achat chargée: %1 items").arg(m_items.size()));
}

QByteArray ShoppingListService::contenu_fichier(const QDateTime& moment) const
{
    JsonValue items = JsonValue::array();
    for (const JsonValue& item : m_items)
        items.append(item);
    // "last_updated" and "count" are written for readers of the file; load() takes only "items"
    // back.
    JsonValue doc = JsonValue::object();
    doc.set_member(QStringLiteral("items"), std::move(items));
    doc.set_member(QStringLiteral("last_updated"), JsonValue::string(horodatage(moment)));
    doc.set_member(QStringLiteral("count"), JsonValue::integer(static_cast<qint64>(m_items.size())));
    return doc.dump(2);
}

bool ShoppingListService::save()
{
    QSaveFile f(m_file_path);
    QString erreur;
    if (m_fichier_bloque) {
        // The unreadable file could not be put aside: writing would lose it.
        erreur = QStringLiteral("le fichier existant est illisible et n'a pas pu être mis de côté");
    } else if (!f.open(QIODevice::WriteOnly)) {
        erreur = raison_fichier(f.error(), f.errorString());
    } else {
        const QByteArray bytes = contenu_fichier(QDateTime::currentDateTime());
        // QSaveFile writes to a temporary file and commit() puts it in place of the old one. On a
        // short write commit() is not called, and the previous list stays intact on disk.
        if (f.write(bytes) != bytes.size() || !f.commit())
            erreur = raison_fichier(f.error(), f.errorString());
    }
    if (!erreur.isEmpty()) {
        m_derniere_erreur = QStringLiteral("La liste d'achat n'a pas pu être enregistrée : ") + erreur + QLatin1Char('.');
        console(QStringLiteral("Erreur sauvegarde liste d'achat: ") + erreur);
        journal(QStringLiteral("Erreur sauvegarde liste d'achat: ") + erreur + QStringLiteral(" (") + f.errorString()
                + QLatin1Char(')'));
        return false;
    }
    // Only a successful write clears the message, so an error from load() stays readable until
    // then.
    m_derniere_erreur.clear();
    return true;
}

// Gives the index of the first match, or -1. A loaded file may hold the same id twice, as load()
// doesn't look for duplicates.
int ShoppingListService::trouver(qint64 produit_id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (meme_id(m_items[i], produit_id))
            return static_cast<int>(i);
    return -1;
}

std::optional<JsonValue> ShoppingListService::get_item(qint64 produit_id) const
{
    const int i = trouver(produit_id);
    if (i < 0)
        return std::nullopt;
    return m_items[static_cast<size_t>(i)];
}

bool ShoppingListService::add_item(qint64 produit_id, const QString& nom, const QVariant& quantite,
                                   const QVariant& stock_actuel, const QVariant& stock_min)
{
    // Checked before the list is touched: a refused quantity changes neither m_items nor the file.
    const std::optional<JsonValue> q = nombre_json(quantite);
    if (!q || nombre(*q) <= 0) {
        m_derniere_erreur = QStringLiteral("La quantité à commander doit être supérieure à zéro.");
        return false;
    }
    const int i = trouver(produit_id);
    if (i >= 0) {
        JsonValue& item = m_items[static_cast<size_t>(i)];
        // For a product already listed only the quantity grows; its name, stock figures and
        // "added_at" keep their first values. additionner() returns a new value, so the old member
        // is read before it is replaced.
        item.set_member(QStringLiteral("quantite"), additionner(*item.member(QStringLiteral("quantite")), *q));
    } else {
        JsonValue item = JsonValue::object();
        item.set_member(QStringLiteral("id"), JsonValue::integer(produit_id));
        item.set_member(QStringLiteral("nom"), JsonValue::string(nom));
        item.set_member(QStringLiteral("quantite"), *q);
        // A stock figure that isn't a number is stored as 0 rather than refusing the item.
        item.set_member(QStringLiteral("stock_actuel"), nombre_json(stock_actuel).value_or(JsonValue::integer(0)));
        item.set_member(QStringLiteral("stock_min"), nombre_json(stock_min).value_or(JsonValue::integer(0)));
        item.set_member(QStringLiteral("added_at"), JsonValue::string(horodatage(QDateTime::currentDateTime())));
        m_items.push_back(std::move(item));
    }
    const bool ok = save();
    console(QStringLiteral("➕ Ajouté à la liste d'achat: ") + nom + QStringLiteral(" x") + quantite.toString());
    return ok;
}

// Replaces the quantity, where add_item() adds to it. An unknown product gives false and leaves
// m_derniere_erreur as it was.
bool ShoppingListService::update_quantity(qint64 produit_id, const QVariant& quantite)
{
    const int i = trouver(produit_id);
    if (i < 0)
        return false;
    const std::optional<JsonValue> q = nombre_json(quantite);
    if (!q) {
        m_derniere_erreur = QStringLiteral("La quantité saisie n'est pas un nombre.");
        return false;
    }
    // Zero or less means the product is no longer wanted, so it leaves the list; add_item()
    // refuses the same value.
    if (nombre(*q) <= 0)
        return remove_item(produit_id);
    m_items[static_cast<size_t>(i)].set_member(QStringLiteral("quantite"), *q);
    return save();
}

bool ShoppingListService::remove_item(qint64 produit_id)
{
    std::vector<JsonValue> restants;
    // Each item is compared before it is moved, and the order of those kept is unchanged. Every
    // item with this id goes, duplicates included; when none matches, the file is still rewritten
    // and the result is that of save().
    for (JsonValue& item : m_items)
        if (!meme_id(item, produit_id))
            restants.push_back(std::move(item));
    m_items = std::move(restants);
    return save();
}

bool ShoppingListService::clear()
{
    m_items.clear();
    const bool ok = save();
    console(QStringLiteral("🗑 Liste d'achat vidée"));
    return ok;
}

// Adds up quantities as doubles, whatever their kind: 2 and 1.5 give 3.5. An empty list gives 0.
double ShoppingListService::get_total_quantity() const
{
    double total = 0.0;
    for (const JsonValue& item : m_items)
        if (const JsonValue* q = item.member(QStringLiteral("quantite")))
            total += nombre(*q);
    return total;
}

ShoppingListService& shopping_list_service()
{
    // Built at the first call, which is when the file is read; C++ guarantees a single
    // construction even if threads race here. The methods themselves take no lock.
    static const std::unique_ptr<ShoppingListService> instance = std::make_unique<ShoppingListService>();
    return *instance;
}
