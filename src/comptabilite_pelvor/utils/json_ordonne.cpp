/*
 * Holds a JSON value as a tagged tree and converts it to and from QVariant and UTF-8 text. An
 * object keeps its names in m_keys and its values in m_values at the same index, which preserves
 * member order; an array uses m_values alone. parse decodes the bytes, then a Reader descends
 * recursively through the text; a syntax failure leaves it as an internal exception that parse
 * turns into a null value and a message. dump walks the tree back into text through dump_to, with
 * write_string and texte_double for the leaves.
 */
#include "comptabilite_pelvor/utils/json_ordonne.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <cstdlib>

namespace comptabilite_pelvor::utils {

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = b;
    return v;
}

JsonValue JsonValue::integer(qint64 i)
{
    JsonValue v;
    v.m_type = Type::Integer;
    v.m_int = i;
    return v;
}

JsonValue JsonValue::number(double d)
{
    JsonValue v;
    v.m_type = Type::Double;
    v.m_double = d;
    return v;
}

JsonValue JsonValue::string(const QString& s)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_string = s;
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

// Scans the names linearly and returns null both for an absent name and for a value that is not an
// object. The pointer refers into m_values, so a later set_member that adds a member may move the
// storage and leave it dangling.
const JsonValue* JsonValue::member(const QString& key) const
{
    if (m_type != Type::Object)
        return nullptr;
    const qsizetype i = m_keys.indexOf(key);
    return i < 0 ? nullptr : &m_values[static_cast<size_t>(i)];
}

// Reuses the const lookup; casting const away is valid because this overload runs only on a
// non-const value.
JsonValue* JsonValue::member(const QString& key)
{
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->member(key));
}

// Pushes to both lists together, so names stay unique and paired with their values. A repeated
// name keeps its first place and takes the last value: reading {"a":1,"b":2,"a":3} gives a = 3,
// then b = 2. The type is not checked, so the value must have been made by object().
void JsonValue::set_member(const QString& key, JsonValue value)
{
    if (JsonValue* existing = member(key)) {
        *existing = std::move(value);
        return;
    }
    m_keys.append(key);
    m_values.push_back(std::move(value));
}

// Meant for arrays, though the type is not checked: on an object it would add a value without a
// name and break the index pairing that member and dump_to rely on.
void JsonValue::append(JsonValue value)
{
    m_values.push_back(std::move(value));
}

// The types must match first, so integer 1 and double 1.0 differ. Arrays and objects compare
// recursively and member order counts: {"a":1,"b":2} is not equal to {"b":2,"a":1}.
bool JsonValue::operator==(const JsonValue& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool: return m_bool == o.m_bool;
    case Type::Integer: return m_int == o.m_int;
    case Type::Double: return m_double == o.m_double;
    case Type::String: return m_string == o.m_string;
    case Type::Array: return m_values == o.m_values;
    case Type::Object: return m_keys == o.m_keys && m_values == o.m_values;
    }
    return false;
}

QVariant JsonValue::to_variant() const
{
    switch (m_type) {
    case Type::Null: return QVariant();
    case Type::Bool: return QVariant(m_bool);
    case Type::Integer: return QVariant(m_int);
    case Type::Double: return QVariant(m_double);
    case Type::String: return QVariant(m_string);
    case Type::Array: {
        QVariantList list;
        for (const JsonValue& e : m_values)
            list.append(e.to_variant());
        return list;
    }
    case Type::Object: {
        // QVariantMap sorts by key, so the document order is lost here and from_variant cannot
        // bring it back.
        QVariantMap map;
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            map.insert(m_keys[i], m_values[static_cast<size_t>(i)].to_variant());
        return map;
    }
    }
    return QVariant();
}

JsonValue JsonValue::from_variant(const QVariant& v)
{
    // A variant that has a type but holds no value also becomes JSON null, before its type is
    // looked at.
    if (!v.isValid() || v.isNull())
        return JsonValue();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
    case QMetaType::ULong:
        return integer(v.toLongLong());
    // A quint64 can exceed the qint64 range, so this type always goes through double: 5 is stored
    // as 5.0, and values above 2^53 may be rounded.
    case QMetaType::ULongLong:
        return number(v.toDouble());
    case QMetaType::Double: case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QString:
        return string(v.toString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        JsonValue a = array();
        for (const QVariant& e : v.toList())
            a.append(from_variant(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        JsonValue o = object();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            o.set_member(it.key(), from_variant(it.value()));
        return o;
    }
    case QMetaType::QVariantHash: {
        JsonValue o = object();
        // A hash iterates in an arbitrary order; copying it into a sorted map first gives the same
        // member order for the same content.
        const QVariantMap map = [&] {
            QVariantMap m;
            const QVariantHash h = v.toHash();
            for (auto it = h.cbegin(); it != h.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        }();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            o.set_member(it.key(), from_variant(it.value()));
        return o;
    }
    default:
        break;
    }
    // Types without a case above take Qt's own string conversion, which gives an empty string when
    // the type has none.
    return string(v.toString());
}

// ---- reader -----------------------------------------------------------------

namespace {

// Recursive-descent reader over one text. The methods that read an object, array, string or number
// start with pos on its first character and leave pos just past its last. It keeps a reference to
// the text, which must outlive it.
class Reader {
public:
    explicit Reader(const QString& text) : s(text) {}

    JsonValue document()
    {
        skip_ws();
        JsonValue v = value(0);
        skip_ws();
        if (pos != s.size())
            fail(QStringLiteral("texte en trop après la valeur"));
        return v;
    }

    QString error;

private:
    struct Failure {};

    [[noreturn]] void fail(const QString& what)
    {
        if (error.isEmpty()) {
            int line = 1, col = 1;
            for (qsizetype i = 0; i < pos && i < s.size(); ++i) {
                if (s[i] == QLatin1Char('\n')) { ++line; col = 1; } else { ++col; }
            }
            error = QStringLiteral("JSON invalide (ligne %1, colonne %2) : %3").arg(line).arg(col).arg(what);
        }
        throw Failure{};
    }

    void skip_ws()
    {
        while (pos < s.size()) {
            const QChar c = s[pos];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                ++pos;
            else
                break;
        }
    }

    // Moves pos only on a match, so value can try the words in turn. What follows the word is not
    // looked at here: in trueX the X is refused by the code that reads next.
    bool literal(const char* word)
    {
        const QLatin1String w(word);
        if (s.mid(pos, w.size()) == w) {
            pos += w.size();
            return true;
        }
        return false;
    }

    JsonValue value(int depth)
    {
        // The outermost value has depth 0 and each object or array adds one, so a value inside 513
        // containers is refused. This bounds the recursion, and with it the stack used.
        if (depth > 512)
            fail(QStringLiteral("imbrication trop profonde"));
        if (pos >= s.size())
            fail(QStringLiteral("fin de texte inattendue"));
        const QChar c = s[pos];
        if (c == QLatin1Char('{'))
            return object_value(depth);
        if (c == QLatin1Char('['))
            return array_value(depth);
        if (c == QLatin1Char('"'))
            return JsonValue::string(string_value());
        if (literal("true"))
            return JsonValue::boolean(true);
        if (literal("false"))
            return JsonValue::boolean(false);
        if (literal("null"))
            return JsonValue();
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return number_value();
        fail(QStringLiteral("caractère inattendu « %1 »").arg(c));
    }

    JsonValue object_value(int depth)
    {
        ++pos; // {
        JsonValue o = JsonValue::object();
        skip_ws();
        if (pos < s.size() && s[pos] == QLatin1Char('}')) {
            ++pos;
            return o;
        }
        for (;;) {
            skip_ws();
            if (pos >= s.size() || s[pos] != QLatin1Char('"'))
                fail(QStringLiteral("nom de membre attendu"));
            const QString key = string_value();
            skip_ws();
            if (pos >= s.size() || s[pos] != QLatin1Char(':'))
                fail(QStringLiteral("« : » attendu"));
            ++pos;
            skip_ws();
            o.set_member(key, value(depth + 1));
            skip_ws();
            // After a comma the loop requires another name, so {"a":1,} is refused at the closing
            // brace.
            if (pos < s.size() && s[pos] == QLatin1Char(',')) { ++pos; continue; }
            if (pos < s.size() && s[pos] == QLatin1Char('}')) { ++pos; return o; }
            fail(QStringLiteral("« , » ou « } » attendu"));
        }
    }

    JsonValue array_value(int depth)
    {
        ++pos; // [
        JsonValue a = JsonValue::array();
        skip_ws();
        if (pos < s.size() && s[pos] == QLatin1Char(']')) {
            ++pos;
            return a;
        }
        for (;;) {
            skip_ws();
            a.append(value(depth + 1));
            skip_ws();
            // After a comma value must find an element, so [1,] fails on the bracket as an
            // unexpected character.
            if (pos < s.size() && s[pos] == QLatin1Char(',')) { ++pos; continue; }
            if (pos < s.size() && s[pos] == QLatin1Char(']')) { ++pos; return a; }
            fail(QStringLiteral("« , » ou « ] » attendu"));
        }
    }

    int hex4()
    {
        if (pos + 4 > s.size())
            fail(QStringLiteral("séquence \\u incomplète"));
        bool ok = false;
        const int v = s.mid(pos, 4).toInt(&ok, 16);
        if (!ok)
            fail(QStringLiteral("séquence \\u invalide"));
        pos += 4;
        return v;
    }

    QString string_value()
    {
        ++pos; // "
        QString out;
        for (;;) {
            if (pos >= s.size())
                fail(QStringLiteral("texte non terminé"));
            const QChar c = s[pos++];
            if (c == QLatin1Char('"'))
                return out;
            // Raw control characters are refused inside a string; a tabulation, for instance, has
            // to be written as \t.
            if (c.unicode() < 0x20)
                fail(QStringLiteral("caractère de contrôle dans un texte"));
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (pos >= s.size())
                fail(QStringLiteral("texte non terminé"));
            const QChar e = s[pos++];
            switch (e.unicode()) {
            case '"': out.append(QLatin1Char('"')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            case '/': out.append(QLatin1Char('/')); break;
            case 'b': out.append(QChar(0x08)); break;
            case 'f': out.append(QChar(0x0C)); break;
            case 'n': out.append(QLatin1Char('\n')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'u': out.append(QChar(static_cast<char16_t>(hex4()))); break;
            default: fail(QStringLiteral("échappement inconnu"));
            }
        }
    }

    JsonValue number_value()
    {
        const qsizetype start = pos;
        bool is_int = true;
        if (s[pos] == QLatin1Char('-'))
            ++pos;
        auto digits = [&] {
            const qsizetype d = pos;
            while (pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9'))
                ++pos;
            return pos - d;
        };
        // A leading zero stands alone, though a fraction or exponent may follow it: 0.5 is read
        // whole, while 012 stops after the 0 and the caller refuses the 12.
        if (pos < s.size() && s[pos] == QLatin1Char('0'))
            ++pos;
        else if (digits() == 0)
            fail(QStringLiteral("nombre invalide"));
        if (pos < s.size() && s[pos] == QLatin1Char('.')) {
            ++pos;
            is_int = false;
            if (digits() == 0)
                fail(QStringLiteral("nombre invalide"));
        }
        if (pos < s.size() && (s[pos] == QLatin1Char('e') || s[pos] == QLatin1Char('E'))) {
            ++pos;
            is_int = false;
            if (pos < s.size() && (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-')))
                ++pos;
            if (digits() == 0)
                fail(QStringLiteral("nombre invalide"));
        }
        const QByteArray text = s.mid(start, pos - start).toLatin1();
        // Digits without a fraction or exponent stay an exact integer while they fit qint64.
        // from_chars reports overflow, so 9223372036854775808 falls through to the double below;
        // 1.0 and 1e3 are doubles from the start.
        if (is_int) {
            qint64 i = 0;
            const auto r = std::from_chars(text.constData(), text.constData() + text.size(), i);
            if (r.ec == std::errc())
                return JsonValue::integer(i);
        }
        return JsonValue::number(std::strtod(text.constData(), nullptr));
    }

    const QString& s;
    qsizetype pos = 0;
};

void write_string(QByteArray& out, const QString& text)
{
    out.append('"');
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': escaped.append(QLatin1String("\\\"")); break;
        case '\\': escaped.append(QLatin1String("\\\\")); break;
        case '\n': escaped.append(QLatin1String("\\n")); break;
        case '\r': escaped.append(QLatin1String("\\r")); break;
        case '\t': escaped.append(QLatin1String("\\t")); break;
        case 0x08: escaped.append(QLatin1String("\\b")); break;
        case 0x0C: escaped.append(QLatin1String("\\f")); break;
        default:
            if (c.unicode() < 0x20)
                escaped.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                escaped.append(c);
        }
    }
    out.append(escaped.toUtf8());
    out.append('"');
}

} // namespace

// Formats in scientific notation first, only to learn the decimal exponent of the shortest digits.
// 1500 gives 1.5e+03: exponent 3 selects fixed notation, "1500", and ".0" is added so that it
// reads back as a double. 1e16 gives exponent 16, so the mantissa "1" is joined to a signed
// exponent of at least two digits: 1e+16.
QByteArray texte_double(double d)
{
    if (!std::isfinite(d))
        throw std::invalid_argument("nombre non fini");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    QByteArray sci(buf, static_cast<int>(r.ptr - buf));
    const int epos = sci.indexOf('e');
    const int exponent = sci.mid(epos + 1).toInt();
    if (exponent < -4 || exponent >= 16) {
        QByteArray mant = sci.left(epos);
        QByteArray e = QByteArray::number(std::abs(exponent));
        if (e.size() < 2)
            e.prepend('0');
        return mant + 'e' + (exponent < 0 ? '-' : '+') + e;
    }
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    QByteArray fixed(buf, static_cast<int>(r.ptr - buf));
    if (!fixed.contains('.'))
        fixed.append(".0");
    return fixed;
}

namespace {
QByteArray write_double(double d) { return texte_double(d); }
} // namespace

JsonValue JsonValue::parse(const QByteArray& utf8, QString* error)
{
    // Tested on the raw bytes because QStringDecoder drops a leading mark by default, after which
    // it could no longer be refused.
    if (utf8.startsWith("\xEF\xBB\xBF")) {
        if (error)
            *error = QStringLiteral("JSON invalide : le fichier commence par une marque d'ordre des octets (BOM) UTF-8");
        return JsonValue();
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(utf8);
    // The decoder replaces malformed bytes instead of stopping, so its error state has to be read
    // after the conversion above.
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("JSON invalide : le fichier n'est pas en UTF-8");
        return JsonValue();
    }
    Reader reader(text);
    try {
        JsonValue v = reader.document();
        // A document that is just null returns the same value as a failure; the emptied message is
        // what tells them apart, so a caller that must know has to pass `error`.
        if (error)
            error->clear();
        return v;
    } catch (...) {
        if (error)
            *error = reader.error;
        return JsonValue();
    }
}

// One loop covers both arrays and objects, since both keep their children in m_values. Other
// scalars have none and give true. A caller can test with it beforehand instead of catching the
// exception from dump.
bool JsonValue::tout_fini() const
{
    if (m_type == Type::Double)
        return std::isfinite(m_double);
    for (const JsonValue& v : m_values)
        if (!v.tout_fini())
            return false;
    return true;
}

QByteArray JsonValue::dump(int indent) const
{
    // The buffer is local, so when texte_double throws part way through, the partial text is
    // discarded and the caller receives nothing.
    QByteArray out;
    dump_to(out, indent, 0);
    return out;
}

// Writes from the current position, the caller having already placed the indentation or the key.
// `inner` indents the children and `outer` lines up the closing bracket: with indent 2, {"a":[1]}
// puts "a" after two spaces, 1 after four and ] after two. No line break follows the last bracket.
void JsonValue::dump_to(QByteArray& out, int indent, int level) const
{
    const QByteArray inner(indent * (level + 1), ' ');
    const QByteArray outer(indent * level, ' ');
    switch (m_type) {
    case Type::Null: out.append("null"); return;
    case Type::Bool: out.append(m_bool ? "true" : "false"); return;
    case Type::Integer: out.append(QByteArray::number(m_int)); return;
    case Type::Double: out.append(write_double(m_double)); return;
    case Type::String: write_string(out, m_string); return;
    case Type::Array:
        if (m_values.empty()) {
            out.append("[]");
            return;
        }
        out.append("[\n");
        for (size_t i = 0; i < m_values.size(); ++i) {
            out.append(inner);
            m_values[i].dump_to(out, indent, level + 1);
            out.append(i + 1 < m_values.size() ? ",\n" : "\n");
        }
        out.append(outer).append(']');
        return;
    case Type::Object:
        if (m_keys.isEmpty()) {
            out.append("{}");
            return;
        }
        out.append("{\n");
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            out.append(inner);
            write_string(out, m_keys[i]);
            out.append(": ");
            m_values[static_cast<size_t>(i)].dump_to(out, indent, level + 1);
            out.append(i + 1 < m_keys.size() ? ",\n" : "\n");
        }
        out.append(outer).append('}');
        return;
    }
}

} // namespace comptabilite_pelvor::utils
