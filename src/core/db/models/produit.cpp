/*
 * Maps a product to its table and handles what hangs from it: sub-units, unit conversions,
 * deletion with dependent rows, and its picture file. The mapper covers the product's own columns
 * only; sub-units are read by a second query, and lots and stock movements are queried on request.
 * Conversions go through a unit's factor, with stock counted in the base unit. Sub-unit writes
 * check the whole input before touching the database, then reload the list in memory. A picture
 * may be copied under a temporary name before the product has an id, then renamed once it has one;
 * neither step saves the path in the product.
 */
#include "core/db/models/produit.h"

#include "core/platform/console.h"

#include "core/db/config.h"
#include "core/db/models/formats.h"
#include "core/db/models/lot.h"
#include "core/db/models/mouvement_stock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

Q_LOGGING_CATEGORY(lc_produit, "pelvor.produit", QtInfoMsg)

namespace {

using platform::console;

// The extension of a chosen picture, reduced to letters and digits so that a
// name built from it stays a plain file name of the picture folder.
QString extension_sure(const QString& extension)
{
    // The argument carries its leading dot, which is dropped and put back. The test below 128 is
    // needed because isLetterOrNumber also accepts accented letters. So ".p-ng" becomes ".png",
    // and an extension with nothing usable left gives an empty string, not a lone dot.
    if (extension.isEmpty())
        return {};
    QString out = QStringLiteral(".");
    for (const QChar c : extension.mid(1))
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c;
    return out.size() > 1 ? out : QString();
}

// Whether `chemin` names an existing entry inside the product picture folder
// (links resolved, so no path can leave it).
bool dans_dossier_images(const QString& chemin)
{
    // canonicalFilePath returns an empty string for a path that does not exist, so a missing
    // folder or file is refused here and not compared.
    const QString dossier = QFileInfo(get_assets_dir()).canonicalFilePath();
    const QString cible = QFileInfo(chemin).canonicalFilePath();
    if (dossier.isEmpty() || cible.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The added slash makes the match stop at a folder boundary: with "/a/img" as the folder,
    // "/a/img2/x.png" is refused. The folder itself does not count as inside.
    return cible.startsWith(dossier + QLatin1Char('/'), cs);
}

// Carries a file error to the catch block of the same picture method, which prints it and returns
// a fallback. The text is held as UTF-8, hence the fromUtf8 there.
struct ErreurFichier : std::runtime_error {
    explicit ErreurFichier(const QString& m) : std::runtime_error(m.toStdString()) {}
};

// Builds a sub-unit from a form-like map and throws when it is not acceptable; nothing is written
// here, so callers can check a whole list first.
SousUnite sous_unite_depuis(qint64 produit_id, const QVariantMap& m)
{
    SousUnite su;
    su.produit_id = produit_id;
    if (!m.contains(QStringLiteral("nom")) || !m.contains(QStringLiteral("facteur")))
        throw SousUniteInvalide(QStringLiteral("Une sous-unité doit avoir un nom et un facteur."));
    su.nom = m.value(QStringLiteral("nom")).toString();
    bool ok = false;
    su.facteur = m.value(QStringLiteral("facteur")).toDouble(&ok);
    if (!ok)
        su.facteur = 0.0;
    SousUnite::verifier_facteur(su.nom, su.facteur);
    su.prix = m.contains(QStringLiteral("prix")) ? m.value(QStringLiteral("prix")).toDouble() : 0.0;
    return su;
}

} // namespace

// Built once, on first call, and shared from then on. sous_unites has no column here, so code that
// reads a product through the mapper alone must call charger_sous_unites itself.
const Mapper<Produit>& Produit::mapper()
{
    static const Mapper<Produit> m = [] {
        Mapper<Produit> m(QStringLiteral("produit"));
        m.column(QStringLiteral("id"), &Produit::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("nom"), &Produit::nom, SqlType::Varchar).varchar(200).not_null();
        m.column(QStringLiteral("categorie"), &Produit::categorie, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("code_barre"), &Produit::code_barre, SqlType::Varchar).varchar(100).unique();
        m.column(QStringLiteral("prix_unitaire"), &Produit::prix_unitaire, SqlType::Float);
        m.column(QStringLiteral("prix_achat"), &Produit::prix_achat, SqlType::Float);
        m.column(QStringLiteral("unite_base"), &Produit::unite_base, SqlType::Varchar)
            .varchar(20)
            .program_default(QVariant(QStringLiteral("Unité")));
        m.column(QStringLiteral("quantite_base"), &Produit::quantite_base, SqlType::Float);
        m.column(QStringLiteral("stock_min"), &Produit::stock_min, SqlType::Float);
        m.column(QStringLiteral("stock_max"), &Produit::stock_max, SqlType::Float);
        m.column(QStringLiteral("gestion_stock"), &Produit::gestion_stock, SqlType::Boolean);
        m.column(QStringLiteral("gestion_sous_unites"), &Produit::gestion_sous_unites, SqlType::Boolean);
        m.column(QStringLiteral("gestion_lots"), &Produit::gestion_lots, SqlType::Boolean);
        m.column(QStringLiteral("chemin_image"), &Produit::chemin_image, SqlType::Varchar).varchar(500);
        m.column(QStringLiteral("actif"), &Produit::actif, SqlType::Boolean);
        m.column(QStringLiteral("description"), &Produit::description, SqlType::Text);
        // A function, not a value: the mapper is built once, so a plain value would give every
        // later product the time of the first call.
        m.column(QStringLiteral("date_creation"), &Produit::date_creation, SqlType::DateTime)
            .program_default([] { return now_for_db(); });
        // Name suggestions walk the names in order and stop at their limit.
        m.index(QStringLiteral("ix_produit_nom"), {QStringLiteral("nom")});
        return m;
    }();
    return m;
}

std::optional<Produit> Produit::charger(Session& s, qint64 id)
{
    auto p = mapper().get(s, id);
    if (p)
        p->charger_sous_unites(s);
    return p;
}

// Replaces the list in memory with the stored rows, dropping unsaved changes to it. The product
// must already have its id.
void Produit::charger_sous_unites(Session& s)
{
    sous_unites = SousUnite::mapper().select(s, QStringLiteral("produit_id = ?"), {id}, QStringLiteral("id"));
}

// Runs a query at each call and keeps no copy, so the result reflects the database at that moment.
std::vector<Lot> Produit::lots(Session& s) const
{
    return Lot::mapper().select(s, QStringLiteral("produit_id = ?"), {id}, QStringLiteral("id"));
}

std::vector<MouvementStock> Produit::mouvements_stock(Session& s) const
{
    return MouvementStock::mapper().select(s, QStringLiteral("produit_id = ?"), {id}, QStringLiteral("id"));
}

// ---- units --------------------------------------------------------------------

std::optional<double> Produit::facteur_unite(const QString& nom) const
{
    if (const auto u = unite(nom))
        return u->facteur;
    return std::nullopt;
}

// With a factor of 12, 3 units give 36 in base. A unit the product does not know is taken as the
// base unit, so the quantity comes back unchanged.
double Produit::convertir_en_base(double quantite, const QString& unite) const
{
    const auto f = facteur_unite(unite);
    return f ? quantite * *f : quantite;
}

// Inverse of convertir_en_base: 36 in base with a factor of 12 gives 3. An unknown unit again
// returns the quantity as it is.
double Produit::convertir_depuis_base(double quantite_en_base, const QString& unite_cible) const
{
    const auto f = facteur_unite(unite_cible);
    if (!f)
        return quantite_en_base;
    // A stored factor of 0 or less (refused on write, possible in old files)
    // holds no base unit: nothing can be counted in it.
    if (*f <= 0)
        return 0.0;
    return quantite_en_base / *f;
}

double Produit::get_stock_en_unite(const QString& unite) const
{
    // The unit is looked up first because convertir_depuis_base would return the whole base stock
    // for an unknown one. With 30 in stock, a factor of 12 gives 2.5 and an unknown unit gives 0.
    const auto f = facteur_unite(unite);
    if (!f)
        return 0.0;
    return convertir_depuis_base(quantite_base, unite);
}


QString Produit::texte() const
{
    return QStringLiteral("<Produit %1 (Stock: %2 %3)>").arg(nom, float_text(quantite_base), unite_base);
}

// ---- sub-units ----------------------------------------------------------------

bool Produit::ajouter_sous_unites(Session& s, const QList<QVariantMap>& sous_unites_data)
{
    // All entries are converted before the first insert, so one bad entry throws with no row
    // written.
    std::vector<SousUnite> nouvelles;
    nouvelles.reserve(size_t(sous_unites_data.size()));
    for (const auto& m : sous_unites_data)
        nouvelles.push_back(sous_unite_depuis(id, m));
    for (auto& su : nouvelles)
        SousUnite::mapper().insert(s, su);
    // Reloading brings in the rows that were there before as well as the new ones, in id order.
    charger_sous_unites(s);
    return true;
}

bool Produit::mettre_a_jour_sous_unites(Session& s, const QList<QVariantMap>& nouvelles_sous_unites)
{
    // Conversion comes before the DELETE: an invalid entry throws while the old sub-units are
    // still in place.
    std::vector<SousUnite> nouvelles;
    nouvelles.reserve(size_t(nouvelles_sous_unites.size()));
    for (const auto& m : nouvelles_sous_unites)
        nouvelles.push_back(sous_unite_depuis(id, m));
    // Old rows are not matched with new ones, so sub-unit ids must not be kept across this call.
    // An empty list removes them all.
    s.exec(QStringLiteral("DELETE FROM sous_unite WHERE produit_id = ?"), {id});
    for (auto& su : nouvelles)
        SousUnite::mapper().insert(s, su);
    charger_sous_unites(s);
    return true;
}

// Touches the database only; the picture file stays on disk. An id without a row deletes nothing
// and raises no error.
void Produit::supprimer(Session& s, qint64 id)
{
    unit_of_work(s, [&] {
        // Invoice lines block the deletion, unlike the other dependent rows, which go with the
        // product. Counting inside the unit of work keeps the check and the deletes together.
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM \"Lignes_Facture\" WHERE id_produit = ?"), {id});
        const qint64 lignes = q.next() ? q.value(0).toLongLong() : 0;
        if (lignes > 0) {
            QString nom;
            QSqlQuery n = s.exec(QStringLiteral("SELECT nom FROM produit WHERE id = ?"), {id});
            if (n.next())
                nom = n.value(0).toString();
            throw ProduitUtilise(
                QStringLiteral("Impossible de supprimer le produit « %1 » : il figure sur %2 ligne(s) de facture. "
                               "Désactivez-le plutôt.")
                    .arg(nom, QString::number(lignes)));
        }
        // Rows that refer to the product go before it, so none is left pointing at a missing
        // product at any step.
        s.exec(QStringLiteral("DELETE FROM mouvements_stock WHERE produit_id = ?"), {id});
        s.exec(QStringLiteral("DELETE FROM lot WHERE produit_id = ?"), {id});
        s.exec(QStringLiteral("DELETE FROM sous_unite WHERE produit_id = ?"), {id});
        s.exec(QStringLiteral("DELETE FROM produit WHERE id = ?"), {id});
    });
}

// ---- picture files --------------------------------------------------------------

QString Produit::sauvegarder_image(const QString& chemin_source, std::optional<qint64> produit_id)
{
    // Failures do not reach the caller as exceptions: an empty result means no copy was made.
    if (chemin_source.isEmpty() || !QFileInfo::exists(chemin_source))
        return {};
    QString reservee;   // a temporary name taken here, given back on failure
    try {
        const QString dossier = get_assets_dir();

        const QString composant = QFileInfo(chemin_source).fileName();
        const int point = composant.lastIndexOf(QLatin1Char('.'));
        QString extension;
        // The dot must be neither first nor last: "photo.png" gives ".png", while ".png" and
        // "photo." have no extension.
        if (point > 0 && point < composant.size() - 1)
            extension = composant.mid(point);
        extension = extension_sure(extension);

        // A folder passes the exists test above, so it is turned away here, before a name is
        // reserved for it.
        if (QFileInfo(chemin_source).isDir())
            throw ErreurFichier(QStringLiteral("'%1' est un dossier, pas une image").arg(chemin_source));
        QString destination;
        if (produit_id && *produit_id != 0) {
            // The name depends on the id alone, so saving again with the same extension replaces
            // the earlier picture.
            destination = QDir(dossier).filePath(QString::number(*produit_id) + extension);
        } else {
            // A picture without an id gets a name no other picture has: two
            // in the same second must not overwrite each other. The name is
            // taken by creating the file, so two callers cannot both get it.
            const QString base =
                QStringLiteral("temp_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            // The first try uses the bare base, the next ones add _2, _3 and so on, until a file
            // can be created.
            for (int n = 1; destination.isEmpty(); ++n) {
                const QString essai = QDir(dossier).filePath(
                    (n == 1 ? base : base + QLatin1Char('_') + QString::number(n)) + extension);
                // NewOnly makes open fail if the file exists. A failure with no such file present
                // has another cause, such as a folder that cannot be written, and trying more
                // names would not help.
                QFile reserve(essai);
                if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    destination = reservee = essai;
                else if (!reserve.exists() || n > 10000)
                    throw ErreurFichier(reserve.errorString() + QStringLiteral(": '") + essai + QLatin1Char('\''));
            }
        }

        QFile source(chemin_source);
        if (QFileInfo(chemin_source).isDir())
            throw ErreurFichier(QStringLiteral("'%1' est un dossier, pas une image").arg(chemin_source));
        if (!source.open(QIODevice::ReadOnly))
            throw ErreurFichier(source.errorString() + QStringLiteral(": '") + chemin_source + QLatin1Char('\''));

        // QSaveFile writes to a temporary file and puts it in place only at commit. Until then an
        // existing picture keeps its content, and leaving by an exception discards the partial
        // copy.
        QSaveFile copie(destination);
        if (!copie.open(QIODevice::WriteOnly))
            throw ErreurFichier(copie.errorString() + QStringLiteral(": '") + destination + QLatin1Char('\''));
        char tampon[64 * 1024];
        for (;;) {
            // A negative count is a read error and zero is the end of the file; confusing them
            // would commit a truncated picture.
            const qint64 lu = source.read(tampon, sizeof tampon);
            if (lu < 0)
                throw ErreurFichier(source.errorString() + QStringLiteral(": '") + chemin_source + QLatin1Char('\''));
            if (lu == 0)
                break;
            if (copie.write(tampon, lu) != lu)
                throw ErreurFichier(copie.errorString() + QStringLiteral(": '") + destination + QLatin1Char('\''));
        }
        if (!copie.commit())
            throw ErreurFichier(copie.errorString() + QStringLiteral(": '") + destination + QLatin1Char('\''));

        // Keep the picture's times and permission bits, as a plain copy would.
        {
            // Times are set after commit, since writing changes them. If the file cannot be opened
            // the copy is still good and simply keeps its new times.
            QFile f(destination);
            if (f.open(QIODevice::ReadWrite)) {
                const QFileInfo info(chemin_source);
                f.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
                f.setFileTime(info.lastRead(), QFileDevice::FileAccessTime);
            }
        }
        // Permissions come last: those of a read-only source would prevent the ReadWrite open
        // above.
        QFile::setPermissions(destination, source.permissions());
        return QDir::toNativeSeparators(destination);
    } catch (const std::exception& e) {
        // Only a name reserved by this call is removed. For a picture named by id, reservee is
        // empty and the earlier file stays.
        if (!reservee.isEmpty())
            QFile::remove(reservee);
        console(QStringLiteral("Erreur sauvegarde image: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// Returns the path to use from now on: the new one, or the old one when nothing was renamed.
// chemin_image is not changed, so the caller has to store the result.
QString Produit::renommer_image_avec_id(const QString& ancien_chemin) const
{
    if (ancien_chemin.isEmpty() || id == 0)
        return ancien_chemin;
    try {
        // Both separators are looked for, because sauvegarder_image returns native ones and a path
        // may mix them.
        const int sep = std::max(ancien_chemin.lastIndexOf(QLatin1Char('/')),
                                 ancien_chemin.lastIndexOf(QLatin1Char('\\')));
        QString dossier = sep >= 0 ? ancien_chemin.left(sep + 1) : QString();
        // Repeated separators are cut, but a single one is kept so that the root folder does not
        // become an empty path.
        while (dossier.size() > 1 && (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))))
            dossier.chop(1);
        const QString composant = sep >= 0 ? ancien_chemin.mid(sep + 1) : ancien_chemin;

        QString extension;
        const int point = composant.lastIndexOf(QLatin1Char('.'));
        if (point > 0) {
            // A name with only dots before its last dot has no extension: "a.png" gives ".png",
            // "..png" gives none.
            bool autre_que_point = false;
            for (int i = 0; i < point; ++i)
                if (composant.at(i) != QLatin1Char('.'))
                    autre_que_point = true;
            if (autre_que_point)
                extension = composant.mid(point);
        }
        if (extension.size() > 1)
            extension = extension_sure(extension);

        // With id 42, "temp_x.png" in folder "img" becomes "42.png" in the same folder.
        const QString nom = QString::number(id) + extension;
        QString nouveau;
        if (dossier.isEmpty())
            nouveau = nom;
        else if (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\')))
            nouveau = dossier + nom;
        else
            nouveau = dossier + QDir::separator() + nom;

        // A picture that already bears its id must leave here, or the test for an existing target
        // below would report it as a conflict with itself.
        if (nouveau == ancien_chemin || !QFileInfo::exists(ancien_chemin))
            return ancien_chemin;
        if (!dans_dossier_images(ancien_chemin))
            throw ErreurFichier(QStringLiteral("le fichier '%1' n'est pas dans le dossier des images des produits")
                                    .arg(ancien_chemin));
        if (QFileInfo::exists(nouveau))
            throw ErreurFichier(QStringLiteral("le fichier '%1' existe déjà").arg(nouveau));
        QFile fichier(ancien_chemin);
        if (!fichier.rename(nouveau))
            throw ErreurFichier(fichier.errorString() + QStringLiteral(": '%1' -> '%2'").arg(ancien_chemin, nouveau));
        return nouveau;
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur renommage image: ") + QString::fromUtf8(e.what()));
        return ancien_chemin;
    }
}

// Returns false when there is nothing it may delete, and throws when a deletion that should work
// fails.
bool Produit::supprimer_image()
{
    if (chemin_image.isEmpty() || !QFileInfo::exists(chemin_image))
        return false;
    if (!dans_dossier_images(chemin_image)) {
        console(QStringLiteral("⚠️ Image hors du dossier des images des produits, non supprimée: ") + chemin_image);
        return false;
    }
    if (QFileInfo(chemin_image).isDir())
        throw std::runtime_error(
            QStringLiteral("Impossible de supprimer l'image « %1 » : c'est un dossier").arg(chemin_image).toStdString());
    QFile fichier(chemin_image);
    if (!fichier.remove())
        throw std::runtime_error(QStringLiteral("Impossible de supprimer l'image « %1 » : %2")
                                     .arg(chemin_image, fichier.errorString())
                                     .toStdString());
    // Cleared only once the file is gone, so a failure keeps the path. The change is in memory;
    // the caller must save the product.
    chemin_image = QStringLiteral("");
    return true;
}
