/*
 * Keeps settings as rows addressed by category and key, each holding its value as text beside a
 * word that names its type. Writing goes from set through set_valeur, which picks the word and the
 * text from the QVariant, to enregistrer; reading goes through lire_valeur to read_typed, which
 * uses that word to turn the text back. The two directions must therefore agree on type words and
 * text formats. Text that does not fit its type makes the readers log a warning and fall back to a
 * default. The predefined tables supply descriptions and defaults, from which initialiser adds
 * absent rows.
 */
#include "core/db/models/parametre.h"

#include "core/db/models/formats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>

namespace {

// ---- JSON text as the stored rows have it: ", " and ": " separators,
// characters outside ASCII written as they are.

void json_string(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    // Goes by UTF-16 unit. Both halves of a surrogate pair are above 0x20 and are copied in order,
    // so a character outside the basic plane stays whole.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// Writes milliseconds only when there are some, padded to six digits: 250 ms gives ".250000".
// parse_iso reads both forms back.
QString iso_datetime(const QDateTime& dt)
{
    QString text = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (dt.time().msec() != 0)
        text += dt.toString(QStringLiteral(".zzz")) + QStringLiteral("000");
    return text;
}

// Appends the JSON text of v to out and calls itself for nested values, so one buffer serves the
// whole tree. It writes its own text rather than using QJsonDocument to keep the separators
// described above.
void json_value(QString& out, const QVariant& v)
{
    const int type = v.typeId();
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out += QStringLiteral("null");
        return;
    case QMetaType::Bool:
        out += v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        out += QString::number(v.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        out += QString::number(v.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            out += QStringLiteral("NaN");
        else if (std::isinf(d))
            out += d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        else
            out += float_text(d);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap m = v.toMap();
        out += QLatin1Char('{');
        bool first = true;
        // QVariantMap iterates in key order, so equal maps give equal text; the hash branch below
        // follows the hash's own order instead.
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            json_string(out, it.key());
            out += QStringLiteral(": ");
            json_value(out, it.value());
        }
        out += QLatin1Char('}');
        return;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash m = v.toHash();
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            json_string(out, it.key());
            out += QStringLiteral(": ");
            json_value(out, it.value());
        }
        out += QLatin1Char('}');
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                out += QStringLiteral(", ");
            json_value(out, l.at(i));
        }
        out += QLatin1Char(']');
        return;
    }
    // Qt's JSON classes are turned into plain variants and sent round again, so their content gets
    // the same separators and escapes as any other value.
    case QMetaType::QJsonValue:
        json_value(out, v.toJsonValue().toVariant());
        return;
    case QMetaType::QJsonObject:
        json_value(out, v.toJsonObject().toVariantMap());
        return;
    case QMetaType::QJsonArray:
        json_value(out, v.toJsonArray().toVariantList());
        return;
    case QMetaType::QJsonDocument: {
        const QJsonDocument d = v.toJsonDocument();
        // A document that is not an array is taken as an object, so an empty document is written
        // as {}.
        json_value(out, d.isArray() ? QVariant(d.array().toVariantList()) : QVariant(d.object().toVariantMap()));
        return;
    }
    // JSON has no date type: a date inside a map or list becomes a string and is read back as a
    // string, not as a QDate.
    case QMetaType::QDate:
        json_string(out, v.toDate().toString(Qt::ISODate));
        return;
    case QMetaType::QDateTime:
        json_string(out, iso_datetime(v.toDateTime()));
        return;
    default:
        json_string(out, v.toString());
    }
}

// Tells set_valeur which values to store as "json". The kinds listed here all have a branch of
// their own in json_value; a new kind needs both.
bool is_json_kind(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return true;
    // A QJsonValue can also hold a scalar, so its content decides, not its type.
    case QMetaType::QJsonValue: {
        const QJsonValue j = v.toJsonValue();
        return j.isObject() || j.isArray();
    }
    default:
        return false;
    }
}

// ISO 8601 date or date-time as the stored rows have it (no zone).
std::optional<QDateTime> parse_iso(const QString& text, bool* date_only)
{
    // The time is optional as a whole, then the seconds, then a fraction of one to six digits.
    // Text with a zone, such as a trailing Z, does not match and is refused.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only digits; QDate refuses days that do not exist, such as 2024-02-30.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    *date_only = !m.hasCaptured(4);
    if (*date_only)
        return d.startOfDay();
    QString frac = m.captured(7);
    // Pads on the right because the digits are a fraction: ".5" becomes "500000", whose first
    // three digits give 500 ms. No fraction gives 0, and digits after the third are dropped.
    while (frac.size() < 6)
        frac += QLatin1Char('0');
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0,
                  frac.left(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

// Turns stored text into a value according to its type word. On failure *ok is false and the
// result is an invalid QVariant; since an invalid QVariant can also be a good result, callers must
// test *ok and not the value.
QVariant read_typed(const QString& type, const QString& text, bool* ok)
{
    *ok = true;
    if (type == QLatin1String("int")) {
        const qlonglong n = text.trimmed().toLongLong(ok);
        if (!*ok)
            return {};
        // Gives back a plain int when the number fits, so that 10 stored from an int returns as an
        // int; 3000000000 stays a 64-bit value.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    if (type == QLatin1String("float")) {
        const double d = text.trimmed().toDouble(ok);
        return *ok ? QVariant(d) : QVariant();
    }
    if (type == QLatin1String("bool")) {
        static const QSet<QString> vrais{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                         QStringLiteral("on")};
        // Any other word reads as false with *ok still true, so a bool never falls back to a
        // default.
        return vrais.contains(text.toLower());
    }
    if (type == QLatin1String("json")) {
        // Wrapped in an array so that a bare scalar parses too.
        QJsonParseError err{};
        // The text 5 is parsed as [5] and [1, 2] as [[1, 2]]. The size check then refuses empty
        // text, which gives no element, and 1, 2 without brackets, which gives two.
        const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("[") + text + QStringLiteral("]")).toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
            *ok = false;
            return {};
        }
        const QJsonValue j = doc.array().at(0);
        // A JSON null is a successful read that yields no value.
        return j.isNull() ? QVariant() : j.toVariant();
    }
    if (type == QLatin1String("date") || type == QLatin1String("datetime")) {
        bool date_only = false;
        const auto dt = parse_iso(text, &date_only);
        if (!dt) {
            *ok = false;
            return {};
        }
        // Both words accept both forms: "date" drops a time found in the text, and "datetime"
        // given only a day returns the start of that day.
        if (type == QLatin1String("date"))
            return dt->date();
        return *dt;
    }
    // "string", "str" and every other word: the stored text.
    return text;
}

} // namespace

// ---- Parametre ---------------------------------------------------------------

const Mapper<Parametre>& Parametre::mapper()
{
    static const Mapper<Parametre> m = [] {
        Mapper<Parametre> m(QStringLiteral("parametres"));
        m.column(QStringLiteral("id"), &Parametre::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("categorie"), &Parametre::categorie, SqlType::Varchar).varchar(50).not_null();
        m.column(QStringLiteral("cle"), &Parametre::cle, SqlType::Varchar).varchar(50).not_null();
        m.column(QStringLiteral("valeur"), &Parametre::valeur, SqlType::Text);
        // "string" and the "str" that set_valeur writes are read alike, as plain text.
        m.column(QStringLiteral("type_donnee"), &Parametre::type_donnee, SqlType::Varchar)
            .varchar(20)
            .program_default(QVariant(QStringLiteral("string")));
        m.column(QStringLiteral("description"), &Parametre::description, SqlType::Varchar).varchar(255);
        m.column(QStringLiteral("date_modification"), &Parametre::date_modification, SqlType::DateTime)
            .program_default([] { return now_for_db(); });
        // The pair identifies a row, which lets trouver take the first match as the only one.
        m.unique(QStringLiteral("unique_categorie_cle"), {QStringLiteral("categorie"), QStringLiteral("cle")});
        return m;
    }();
    return m;
}

// A NULL value is a setting without a value, not an unreadable one: *ok stays true, and neither
// get nor get_valeur replaces it with a default.
QVariant Parametre::lire_valeur(bool* ok) const
{
    *ok = true;
    if (valeur.isNull())
        return {};
    return read_typed(type_donnee, valeur, ok);
}

// For callers that have no default to offer: unreadable text gives the predefined default, which
// is itself invalid for a pair without one. Parametre::get uses its caller's default instead.
QVariant Parametre::get_valeur() const
{
    bool ok = true;
    const QVariant v = lire_valeur(&ok);
    if (ok)
        return v;
    const QVariant defaut = ParametresPredefinis::_get_valeur_defaut(categorie, cle);
    spdlog::warn("⚠️ Paramètre {}.{} illisible en '{}' ({}) : valeur par défaut utilisée", categorie.toStdString(),
                 cle.toStdString(), type_donnee.toStdString(), valeur.toStdString());
    return defaut;
}

// Sets the type word and the text together, since one cannot be read without the other. An int 10
// becomes "int" and "10", true becomes "bool" and "true". Only the object changes; enregistrer
// writes it to the database.
void Parametre::set_valeur(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        // No value: NULL, which reads back as no value.
        type_donnee = QStringLiteral("str");
        valeur = QString();
        return;
    case QMetaType::Bool:
        type_donnee = QStringLiteral("bool");
        valeur = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        type_donnee = QStringLiteral("int");
        valeur = v.toString();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        type_donnee = QStringLiteral("float");
        valeur = float_text(v.toDouble());
        return;
    case QMetaType::QDate:
        type_donnee = QStringLiteral("date");
        valeur = v.toDate().toString(Qt::ISODate);
        return;
    case QMetaType::QDateTime:
        // Keeps its time of day, unlike a plain date.
        type_donnee = QStringLiteral("datetime");
        valeur = iso_datetime(v.toDateTime());
        return;
    default:
        break;
    }
    if (is_json_kind(v)) {
        type_donnee = QStringLiteral("json");
        valeur.clear();
        json_value(valeur, v);
        if (valeur.isNull())
            valeur = QStringLiteral("");
        return;
    }
    type_donnee = QStringLiteral("str");
    valeur = v.toString();
    // A null QString means no value to lire_valeur, so text that comes out null is replaced and
    // stays a value.
    if (valeur.isNull())
        valeur = QStringLiteral("");
}

QString Parametre::texte() const
{
    return QStringLiteral("<Parametre %1.%2 = %3>").arg(categorie, cle, valeur);
}

std::optional<Parametre> Parametre::trouver(Session& s, const QString& categorie, const QString& cle)
{
    return mapper().first(s, QStringLiteral("categorie = ? AND cle = ?"), {categorie, cle});
}

// defaut serves two cases: no row, which is silent, and a row whose text does not fit its type,
// which is logged.
QVariant Parametre::get(Session& s, const QString& categorie, const QString& cle, const QVariant& defaut)
{
    const auto p = trouver(s, categorie, cle);
    if (!p)
        return defaut;
    bool ok = true;
    const QVariant v = p->lire_valeur(&ok);
    if (ok)
        return v;
    spdlog::warn("⚠️ Paramètre {}.{} illisible en '{}' ({}) : valeur par défaut utilisée", categorie.toStdString(),
                 cle.toStdString(), p->type_donnee.toStdString(), p->valeur.toStdString());
    return defaut;
}

// Creates the setting or overwrites its value, and returns the object that was written. The new
// value also decides the type: setting a string over an int turns the row into "str".
Parametre Parametre::set(Session& s, const QString& categorie, const QString& cle, const QVariant& valeur,
                         const QString& description)
{
    Parametre p;
    // Lookup and write share one unit of work, so the choice between insert and update belongs to
    // the same unit as the write.
    unit_of_work(s, [&] {
        const auto existant = trouver(s, categorie, cle);
        if (existant) {
            // The whole row is copied, so its id leads enregistrer to an update and its
            // description survives. A new Parametre keeps id 0 and is inserted.
            p = *existant;
        } else {
            p.categorie = categorie;
            p.cle = cle;
        }
        p.set_valeur(valeur);
        // An empty description means leave it alone, so a caller changing only the value does not
        // wipe the text.
        if (!description.isEmpty())
            p.description = description;
        enregistrer(s, p);
    });
    return p;
}

// Returns stored rows only: a predefined setting without a row is absent from the map, while one
// stored as NULL is present with an invalid QVariant.
QVariantMap Parametre::get_all_by_categorie(Session& s, const QString& categorie)
{
    QVariantMap out;
    for (const Parametre& p : mapper().select(s, QStringLiteral("categorie = ?"), {categorie}))
        out.insert(p.cle, p.get_valeur());
    return out;
}

// Returns false when there was nothing to delete. It opens no unit of work itself, unlike set.
bool Parametre::supprimer(Session& s, const QString& categorie, const QString& cle)
{
    const auto p = trouver(s, categorie, cle);
    if (!p)
        return false;
    mapper().remove(s, p->id);
    return true;
}

// Stamps the local time on each write, replacing any date the caller had put in p. It opens no
// unit of work; set and initialiser call it inside theirs.
void Parametre::enregistrer(Session& s, Parametre& p)
{
    p.date_modification = QDateTime::currentDateTime();
    // Id 0 stands for a row not stored yet; any other id is updated in place.
    if (p.id == 0)
        mapper().insert(s, p);
    else
        mapper().update(s, p);
}

// ---- ParametresPredefinis ----------------------------------------------------

const ParametresPredefinis::Descriptions& ParametresPredefinis::APP()
{
    // Pairs of key and description. The defaults are held apart in _get_valeur_defaut, so a new
    // setting that needs one must be added in both places with the same spelling.
    static const Descriptions d{
        {QStringLiteral("nom"), QStringLiteral("Nom de l'application")},
        {QStringLiteral("version"), QStringLiteral("Version")},
        {QStringLiteral("theme"), QStringLiteral("Thème (pelvor, light, dark)")},
        {QStringLiteral("langue"), QStringLiteral("Langue (fr, en)")},
        {QStringLiteral("devise"), QStringLiteral("Devise (XOF, EUR, USD)")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::ENTREPRISE()
{
    // None of these keys has a default, so initialiser creates no rows for this category; the same
    // holds for COMPTABILITE.
    static const Descriptions d{
        {QStringLiteral("nom"), QStringLiteral("Nom de l'entreprise")},
        {QStringLiteral("adresse"), QStringLiteral("Adresse")},
        {QStringLiteral("telephone"), QStringLiteral("Téléphone")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("rc"), QStringLiteral("RCCM")},
        {QStringLiteral("cc"), QStringLiteral("CC")},
        {QStringLiteral("nif"), QStringLiteral("NIF")},
        {QStringLiteral("logo"), QStringLiteral("Chemin du logo")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::COMPTABILITE()
{
    static const Descriptions d{
        {QStringLiteral("exercice_courant"), QStringLiteral("Exercice comptable courant")},
        {QStringLiteral("date_debut_exercice"), QStringLiteral("Date début exercice")},
        {QStringLiteral("date_fin_exercice"), QStringLiteral("Date fin exercice")},
        {QStringLiteral("plan_comptable"), QStringLiteral("Plan comptable utilisé")},
        {QStringLiteral("tva_defaut"), QStringLiteral("Taux de TVA par défaut")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::PRODUITS()
{
    static const Descriptions d{
        {QStringLiteral("gestion_stock"), QStringLiteral("Activer gestion des stocks")},
        {QStringLiteral("gestion_sous_unites"), QStringLiteral("Activer sous-unités")},
        {QStringLiteral("gestion_lots"), QStringLiteral("Activer gestion des lots")},
        {QStringLiteral("stock_min_alerte"), QStringLiteral("Seuil d'alerte stock minimum")},
        {QStringLiteral("unite_defaut"), QStringLiteral("Unité par défaut")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::VENTE()
{
    // "imprimante" is the only key here without a default, so its row appears only once something
    // sets it.
    static const Descriptions d{
        {QStringLiteral("ticket_impression"), QStringLiteral("Imprimer ticket après vente")},
        {QStringLiteral("imprimante"), QStringLiteral("Nom de l'imprimante")},
        {QStringLiteral("format_ticket"), QStringLiteral("Format du ticket (80mm, 58mm)")},
        {QStringLiteral("message_ticket"), QStringLiteral("Message sur le ticket")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::IMPRESSION()
{
    static const Descriptions d{
        {QStringLiteral("format"), QStringLiteral("Format papier (A4, thermal)")},
        {QStringLiteral("copies"), QStringLiteral("Nombre de copies")},
        {QStringLiteral("entete"), QStringLiteral("Entête du document")},
        {QStringLiteral("pied"), QStringLiteral("Pied de page")},
    };
    return d;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::BACKUP()
{
    static const Descriptions d{
        {QStringLiteral("auto"), QStringLiteral("Sauvegarde automatique")},
        {QStringLiteral("intervalle"), QStringLiteral("Intervalle (heures)")},
        {QStringLiteral("dossier"), QStringLiteral("Dossier de sauvegarde")},
        {QStringLiteral("max_backups"), QStringLiteral("Nombre max de sauvegardes")},
    };
    return d;
}

const ParametresPredefinis::Categories& ParametresPredefinis::TOUS()
{
    // Holds pointers to the tables, not copies. They stay valid because each table is a
    // function-local static. A category left out here is unknown to get_categories,
    // get_parametres_par_categorie and initialiser.
    static const Categories c{
        {QStringLiteral("app"), &APP()},
        {QStringLiteral("entreprise"), &ENTREPRISE()},
        {QStringLiteral("comptabilite"), &COMPTABILITE()},
        {QStringLiteral("produits"), &PRODUITS()},
        {QStringLiteral("vente"), &VENTE()},
        {QStringLiteral("impression"), &IMPRESSION()},
        {QStringLiteral("backup"), &BACKUP()},
    };
    return c;
}

QStringList ParametresPredefinis::get_categories()
{
    QStringList out;
    for (const auto& [nom, table] : TOUS())
        out << nom;
    return out;
}

const ParametresPredefinis::Descriptions& ParametresPredefinis::get_parametres_par_categorie(const QString& categorie)
{
    // Gives the function something lasting to refer to for an unknown category; the caller gets an
    // empty table instead of a dangling reference.
    static const Descriptions vide;
    for (const auto& [nom, table] : TOUS())
        if (nom == categorie)
            return *table;
    return vide;
}

// Searches by exact category and key, case included. An invalid QVariant means that the pair has
// no default, which initialiser takes as a reason to skip it.
QVariant ParametresPredefinis::_get_valeur_defaut(const QString& categorie, const QString& cle)
{
    using Cle = std::pair<QString, QString>;
    // The C++ type of each default matters: through set_valeur, true is stored as "bool", 10 as
    // "int" and a string as "str".
    static const std::vector<std::pair<Cle, QVariant>> defauts{
        {{QStringLiteral("app"), QStringLiteral("nom")}, QStringLiteral("Pelvor POS")},
        {{QStringLiteral("app"), QStringLiteral("version")}, QStringLiteral("1.0.0")},
        {{QStringLiteral("app"), QStringLiteral("theme")}, QStringLiteral("pelvor")},
        {{QStringLiteral("app"), QStringLiteral("langue")}, QStringLiteral("fr")},
        {{QStringLiteral("app"), QStringLiteral("devise")}, QStringLiteral("XOF")},
        {{QStringLiteral("produits"), QStringLiteral("gestion_stock")}, true},
        {{QStringLiteral("produits"), QStringLiteral("gestion_sous_unites")}, false},
        {{QStringLiteral("produits"), QStringLiteral("gestion_lots")}, false},
        {{QStringLiteral("produits"), QStringLiteral("stock_min_alerte")}, 10},
        {{QStringLiteral("produits"), QStringLiteral("unite_defaut")}, QStringLiteral("pièce")},
        {{QStringLiteral("vente"), QStringLiteral("ticket_impression")}, true},
        {{QStringLiteral("vente"), QStringLiteral("format_ticket")}, QStringLiteral("80mm")},
        {{QStringLiteral("vente"), QStringLiteral("message_ticket")}, QStringLiteral("Merci de votre visite")},
        {{QStringLiteral("impression"), QStringLiteral("format")}, QStringLiteral("A4")},
        {{QStringLiteral("impression"), QStringLiteral("copies")}, 1},
        {{QStringLiteral("impression"), QStringLiteral("entete")}, QStringLiteral("PELVOR POS")},
        {{QStringLiteral("impression"), QStringLiteral("pied")}, QStringLiteral("www.pelvorpos.com")},
        {{QStringLiteral("backup"), QStringLiteral("auto")}, true},
        {{QStringLiteral("backup"), QStringLiteral("intervalle")}, 24},
        {{QStringLiteral("backup"), QStringLiteral("dossier")}, QStringLiteral("backups")},
        {{QStringLiteral("backup"), QStringLiteral("max_backups")}, 10},
    };
    for (const auto& [k, v] : defauts)
        if (k.first == categorie && k.second == cle)
            return v;
    return {};
}

// Adds the predefined settings that have a default and no row, and returns how many were added. An
// empty table gets 21 rows; a second call adds none and returns 0. A setting deleted in between
// comes back with its default.
int ParametresPredefinis::initialiser(Session& s)
{
    int ajoutes = 0;
    // One unit of work covers all categories, so the additions form a single unit rather than one
    // per setting.
    unit_of_work(s, [&] {
        for (const auto& [categorie, table] : TOUS()) {
            for (const auto& [cle, description] : *table) {
                const QVariant defaut = _get_valeur_defaut(categorie, cle);
                // The default is tested first, which spares a query for keys without one. An
                // existing row is left alone whatever it holds, so values chosen by the user
                // survive.
                if (!defaut.isValid() || Parametre::trouver(s, categorie, cle))
                    continue;
                Parametre p;
                p.categorie = categorie;
                p.cle = cle;
                p.set_valeur(defaut);
                p.description = description;
                Parametre::enregistrer(s, p);
                ++ajoutes;
            }
        }
    });
    return ajoutes;
}
