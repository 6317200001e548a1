#pragma once
// A JSON value whose objects keep their members in the order they were read
// or added. The configuration file and the accounting documents keep a fixed
// member order, which Qt's own JSON classes (sorted keys) cannot do. The writer follows the
// layout of the file: 2-space indent, one member per line, ": " after a key,
// non-ASCII characters written as themselves.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace comptabilite_pelvor::utils {

// The shortest text that reads back as the same double, always with a
// fraction or an exponent (1500.0, 0.1, 1e+16, 1e-05): fixed notation for
// exponents from -4 to 15. Throws std::invalid_argument for a non-finite one.
QByteArray texte_double(double d);

class JsonValue {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue integer(qint64 i);
    static JsonValue number(double d);
    static JsonValue string(const QString& s);
    static JsonValue array();
    static JsonValue object();

    Type type() const { return m_type; }
    bool is_null() const { return m_type == Type::Null; }
    bool is_object() const { return m_type == Type::Object; }
    bool is_array() const { return m_type == Type::Array; }
    bool is_string() const { return m_type == Type::String; }

    // The scalar held; a value of another type gives the type's zero.
    bool as_bool() const { return m_bool; }
    qint64 as_integer() const { return m_int; }
    double as_double() const { return m_double; }
    const QString& as_string() const { return m_string; }

    // Object members, in document order.
    const QStringList& keys() const { return m_keys; }
    const JsonValue* member(const QString& key) const;
    JsonValue* member(const QString& key);
    // Replaces the member in its place, or appends it after the others.
    void set_member(const QString& key, JsonValue value);

    // Array elements (also the object's values, parallel to keys()).
    const std::vector<JsonValue>& elements() const { return m_values; }
    void append(JsonValue value);

    // Conversions to and from Qt values: objects become QVariantMap (for
    // reading), QVariantMap/QVariantHash become objects, lists arrays.
    QVariant to_variant() const;
    static JsonValue from_variant(const QVariant& v);

    // Strict JSON over UTF-8 (no byte-order mark, no trailing text).
    // On failure returns a null value and sets `error` to a French message.
    static JsonValue parse(const QByteArray& utf8, QString* error);
    // Throws std::invalid_argument for a non-finite number anywhere in the
    // value: JSON has no text for it, and a bare Infinity would make the
    // file unreadable at the next start.
    QByteArray dump(int indent = 2) const;
    // True when every number in the value is finite.
    bool tout_fini() const;

    bool operator==(const JsonValue& other) const;

private:
    void dump_to(QByteArray& out, int indent, int level) const;

    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0.0;
    QString m_string;
    QStringList m_keys;
    std::vector<JsonValue> m_values;
};

} // namespace comptabilite_pelvor::utils
