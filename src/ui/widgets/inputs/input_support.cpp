/*
 * Gives the composite fields their frame, stylesheet and focus flag, and makes line edits and
 * table cells read numbers by one rule. A line edit carries its rule as dynamic properties:
 * preparer_champ_montant() writes them and each reading fetches them back, so the mark shown and
 * the value returned agree. Table cells carry no rule, so it is passed in at each call. States
 * that change the look, such as focus or refused text, are boolean properties set through
 * set_style_flag().
 */
#include "ui/widgets/inputs/input_support.h"

#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTableWidget>

FocusLineEdit::FocusLineEdit(QWidget* parent) : QLineEdit(parent) {}

void FocusLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focus_gained(event->reason());
}

void FocusLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focus_lost(event->reason());
}

namespace inputs {

void set_style_flag(QWidget* widget, const char* name, bool on)
{
    // A property never set reads as false, so clearing it does nothing. Leaving early also spares
    // a re-polish on each keystroke that changes no state.
    if (widget->property(name).toBool() == on)
        return;
    widget->setProperty(name, on);
    // Qt matches property selectors when it polishes a widget; without this pair the old border
    // would stay after the property changed.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QLabel* make_field_icon(const QString& icon_name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(theme::icone(icon_name, QString::fromLatin1(theme::TEXT_SECONDARY)).pixmap(16, 16));
    label->setFixedSize(16, 16);
    return label;
}

FieldRow init_field(QWidget* field, const QString& object_name, const QString& icon_name)
{
    field->setObjectName(object_name);
    field->setMinimumHeight(36);
    // A QWidget subclass without its own painting draws the background and border of its
    // stylesheet only with this attribute.
    field->setAttribute(Qt::WA_StyledBackground, true);

    FieldRow row;
    row.layout = new QHBoxLayout(field);
    row.layout->setContentsMargins(8, 4, 8, 4);
    row.layout->setSpacing(8);

    row.icon = make_field_icon(icon_name, field);
    row.layout->addWidget(row.icon);
    return row;
}

QString field_style(const QString& field_class, const QString& editor_class, const QString& field_rules,
                    const QString& extra_rules)
{
    // Each arg() fills its own template only, so a percent sign in field_rules or extra_rules is
    // left alone. Order matters: the selectors for focus and for a refused text weigh the same and
    // the later one wins, so a red border given in field_rules stays visible while the field has
    // the focus.
    return QStringLiteral("%1 {\n"
                          "    background-color: white;\n"
                          "    border: 1px solid #e2e8f0;\n"
                          "    border-radius: 8px;\n"
                          "}\n"
                          "%1:hover {\n"
                          "    border-color: #cbd5e1;\n"
                          "}\n"
                          "%1[focusWithin=\"true\"] {\n"
                          "    border-color: #004a8d;\n"
                          "}\n")
               .arg(field_class)
           + field_rules
           + QStringLiteral("%1 {\n"
                            "    background-color: transparent;\n"
                            "    border: none;\n"
                            "    padding: 4px 0;\n"
                            "    color: #1e293b;\n"
                            "}\n"
                            "QLabel {\n"
                            "    background-color: transparent;\n"
                            "}\n")
                 .arg(editor_class)
           + extra_rules;
}

namespace {

// The rule of a prepared line edit, kept on the edit itself so that
// lire_montant_champ() reads it the way the edit marks it.
constexpr char REGLE_SIGNE[] = "regle_signe";
constexpr char REGLE_ENTIER[] = "regle_entier";

RegleSaisie regle_de(const QLineEdit* edit)
{
    // An edit that was never prepared has neither property and is read with both flags false.
    RegleSaisie r;
    r.signe = edit->property(REGLE_SIGNE).toBool();
    r.entier = edit->property(REGLE_ENTIER).toBool();
    return r;
}

} // namespace

namespace {

// A number read, as a field shows it: by the field's own writer, or as typed
// numbers are.
QString texte_lu(double valeur, EcritureNombre ecrire)
{
    return ecrire ? ecrire(valeur) : texte_saisie(valeur, 9);
}

} // namespace

// To be called once per edit, since each call adds its own connections. The edit is also their
// context object, so they end with it and the captured pointer is not used afterwards.
void preparer_champ_montant(QLineEdit* edit, RegleSaisie regle, EcritureNombre ecrire)
{
    edit->setValidator(nullptr);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setProperty(REGLE_SIGNE, regle.signe);
    edit->setProperty(REGLE_ENTIER, regle.entier);
    auto marquer = [edit] {
        const MontantLu lu = lire_montant_champ(edit);
        set_style_flag(edit, INVALID, !lu.ok());
        edit->setToolTip(texte_en_bulle(lu.erreur));   // it quotes the text typed
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, marquer);
    // On leaving, the field shows the number it read, so that no reading
    // is silent ("10,000" becomes "10 000"); a refused text stays as typed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, ecrire] {
        // editingFinished comes on Return as well as on loss of focus. A setText() here fires
        // textChanged, so the mark and tooltip are worked out again from the rewritten text.
        const MontantLu lu = lire_montant_champ(edit);
        if (lu.ok()) {
            const QString vu = texte_lu(*lu.valeur, ecrire);
            if (vu != edit->text())
                edit->setText(vu);
        }
    });
    // Marks the text already in the edit, which has sent no textChanged since the connection was
    // made.
    marquer();
}

MontantLu lire_montant_champ(const QLineEdit* edit)
{
    return lire_saisie(edit->text(), regle_de(edit));
}

MontantLu lire_cellule(const QString& texte, RegleSaisie regle)
{
    // Pass the same regle as to preparer_cellules_nombre(), or the value saved may differ from the
    // one the cell shows.
    return lire_saisie(texte, regle);
}

void preparer_cellules_nombre(QTableWidget* table, QList<int> colonnes, RegleSaisie regle, EcritureNombre ecrire)
{
    // itemChanged fires for cells filled by the program too, and for the tint and tooltip set
    // below, so this handler re-enters itself. It settles because an item given data it already
    // holds sends no signal.
    QObject::connect(table, &QTableWidget::itemChanged, table, [colonnes, regle, ecrire](QTableWidgetItem* item) {
        if (!item || !colonnes.contains(item->column()) || item->text().trimmed().isEmpty())
            return;
        const MontantLu lu = lire_cellule(item->text(), regle);
        if (lu.ok()) {
            const QString vu = texte_lu(*lu.valeur, ecrire);
            if (item->text() != vu)
                item->setText(vu);   // comes back here once, then matches
            item->setData(Qt::BackgroundRole, QVariant());
            item->setToolTip(QString());
        } else {
            item->setBackground(QColor(0xFD, 0xE2, 0xE2));
            item->setToolTip(texte_en_bulle(lu.erreur));
        }
    });
}

void focus_entered(QWidget* field)
{
    set_style_flag(field, FOCUS_WITHIN, true);
}

// The result tells the caller whether the edit is over: the money and phone fields reformat their
// text only on true.
bool focus_left(QWidget* field, Qt::FocusReason reason)
{
    if (reason == Qt::PopupFocusReason)
        return false;
    set_style_flag(field, FOCUS_WITHIN, false);
    return true;
}

void follow_focus(QWidget* field, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        focus_entered(field);
    else if (event->type() == QEvent::FocusOut)
        focus_left(field, static_cast<QFocusEvent*>(event)->reason());
}

} // namespace inputs
