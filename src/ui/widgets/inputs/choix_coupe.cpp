#include "ui/widgets/inputs/choix_coupe.h"

#include "ui/widgets/texte_en_bulle.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace inputs {

namespace {

// What the style's label leaves of the edit field: a pixel each side, and
// the icon with its gap.
constexpr int MARGE_DU_TEXTE = 2;
constexpr int ECART_DE_L_ICONE = 4;

// The box's state as it paints itself: initStyleOption is protected, and a
// pointer to it taken through a class that makes it public is a pointer to
// QComboBox's own member, callable on any box.
struct AccesAuStyle : QComboBox {
    using QComboBox::initStyleOption;
};

void lire_l_etat(const QComboBox& box, QStyleOptionComboBox& opt)
{
    (box.*(&AccesAuStyle::initStyleOption))(&opt);
}

class ChoixCoupe : public QObject {
public:
    explicit ChoixCoupe(QComboBox& box) : QObject(&box) {}

    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        auto* box = static_cast<QComboBox*>(objet);
        if (evenement->type() != QEvent::Paint || box->isEditable())
            return false;
        peindre(*box);
        return true;
    }

private:
    // As QComboBox paints itself, the text cut to its field.
    void peindre(QComboBox& box)
    {
        QStylePainter p(&box);
        p.setPen(box.palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        lire_l_etat(box, opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        if (box.currentIndex() < 0 && !box.placeholderText().isEmpty()) {
            opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
            opt.currentText = box.placeholderText();
        }
        const QRect champ = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
        const int icone = opt.currentIcon.isNull() ? 0 : opt.iconSize.width() + ECART_DE_L_ICONE;
        const QString entier = opt.currentText;
        opt.currentText = box.fontMetrics().elidedText(entier, Qt::ElideRight, champ.width() - MARGE_DU_TEXTE - icone);
        const QString bulle_de = opt.currentText == entier || box.currentIndex() < 0 ? QString() : entier;
        if (bulle_de != m_bulle_de) {
            m_bulle_de = bulle_de;
            box.setToolTip(texte_en_bulle(bulle_de));
        }
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

    QString m_bulle_de;   // the text the tooltip was last written for
};

// An editable box: its line shows its start after each choice, and its whole
// text is in its tooltip.
void suivre_la_ligne(QComboBox& box)
{
    const auto montrer = [&box] {
        if (QLineEdit* ligne = box.lineEdit())
            ligne->setCursorPosition(0);
        box.setToolTip(texte_en_bulle(box.currentText()));
    };
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, montrer);
    QObject::connect(&box, &QComboBox::editTextChanged, &box,
                     [&box](const QString& texte) { box.setToolTip(texte_en_bulle(texte)); });
    montrer();
}

} // namespace

void couper_le_choix(QComboBox& box)
{
    if (box.isEditable())
        suivre_la_ligne(box);
    else
        box.installEventFilter(new ChoixCoupe(box));
}

} // namespace inputs
