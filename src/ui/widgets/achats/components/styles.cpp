/*
 * Builds the stylesheets from the theme's colours. The three parameterless functions assemble
 * their text on the first call and then hand out the same string by reference; style_petit_champ
 * makes a new one each time, as its rules vary with the caller. The strings take effect only once
 * a caller passes them to setStyleSheet.
 */
#include "ui/widgets/achats/components/styles.h"

namespace achats {

const QString& INPUT_STYLE()
{
    // A static local lives until the program ends, so the returned reference stays valid. The
    // focus rule keeps the size: vertically 1 + 10 is 11 pixels, as is 2 + 9; horizontally 1 + 12
    // is 13, as is 2 + 11.
    static const QString s =
        QStringLiteral("QLineEdit, QComboBox, QDoubleSpinBox, QTextEdit { padding: 10px 12px; border: 1px solid %1;"
                       " border-radius: 8px; font-size: 13px; background-color: %2; selection-background-color: %3; }"
                       "QLineEdit:hover, QComboBox:hover, QDoubleSpinBox:hover, QTextEdit:hover {"
                       " border: 1px solid %4; }"
                       "QLineEdit:focus, QComboBox:focus, QDoubleSpinBox:focus, QTextEdit:focus {"
                       " border: 2px solid %5; padding: 9px 11px; }")
            .arg(BORDER_LIGHT, SURFACE_WHITE, theme::teinte(PELVOR_BLUE, QStringLiteral("20")), TEXT_SECONDARY,
                 PELVOR_BLUE);
    return s;
}

const QString& PRIMARY_BUTTON_STYLE()
{
    // The colours fill the markers by position, %1 then %2, so inserting one means renumbering the
    // text and the arguments together.
    static const QString s = QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                            " border-radius: 8px; font-size: 13px; font-weight: 600; padding: 5px 5px; }"
                                            "QPushButton:hover { background-color: %2; }")
                                 .arg(PELVOR_ORANGE, theme::HOVER_ORANGE);
    return s;
}

const QString& SECONDARY_BUTTON_STYLE()
{
    static const QString s = QStringLiteral("QPushButton { background-color: white; color: %1; border: 1px solid %2;"
                                            " border-radius: 8px; font-size: 13px; font-weight: 500; padding: 5px 5px; }"
                                            "QPushButton:hover { background-color: %3; }")
                                 .arg(TEXT_PRIMARY, BORDER_LIGHT, BG_PRIMARY);
    return s;
}

QString style_petit_champ(const QString& regles)
{
    // Qt draws border "triangles" as bars: the theme's small chevrons instead.
    return QStringLiteral("QDoubleSpinBox, QComboBox { %1 }"
                          "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 16px; border: none; }"
                          "QDoubleSpinBox::up-arrow { image: url(:/pelvor/styles/fleche_haut.svg); width: 8px; height: 8px; }"
                          "QDoubleSpinBox::down-arrow { image: url(:/pelvor/styles/fleche_bas.svg); width: 8px; height: 8px; }"
                          "QComboBox::drop-down { border: none; width: 20px; }"
                          "QComboBox::down-arrow { image: url(:/pelvor/styles/fleche_bas.svg); width: 10px; height: 10px; }")
        .arg(regles);
}

} // namespace achats
