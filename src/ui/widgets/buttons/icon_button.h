#pragma once
// Small square icon-only button: borderless and transparent at rest, a faint
// wash under the mouse, a stronger one while pressed; and its ready-made
// variants for the common actions of list pages and dialogs.
#include <QIcon>
#include <QPushButton>
#include <QString>

class IconButton : public QPushButton {
    Q_OBJECT
public:
    // `icon_name` as "fa5s.save"; the button is size + 8 pixels square.
    // An empty colour or tooltip counts as not given.
    explicit IconButton(const QString& icon_name, QWidget* parent = nullptr, int size = 24,
                        const QString& color = QString(), const QString& tooltip = QString());

    // Redraws the current icon in `color`; does nothing when the icon
    // reports no name.
    void set_icon_color(const QString& color);
    // The icon shown is the push button's own icon().
};

class SaveIconButton : public IconButton {
    Q_OBJECT
public:
    explicit SaveIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Sauvegarder"));
};

class DeleteIconButton : public IconButton {
    Q_OBJECT
public:
    explicit DeleteIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Supprimer"));
};

class EditIconButton : public IconButton {
    Q_OBJECT
public:
    explicit EditIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Modifier"));
};

class AddIconButton : public IconButton {
    Q_OBJECT
public:
    explicit AddIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Ajouter"));
};

class SearchIconButton : public IconButton {
    Q_OBJECT
public:
    explicit SearchIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Rechercher"));
};

class PrintIconButton : public IconButton {
    Q_OBJECT
public:
    explicit PrintIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Imprimer"));
};

class ExportIconButton : public IconButton {
    Q_OBJECT
public:
    explicit ExportIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Exporter"));
};

class ImportIconButton : public IconButton {
    Q_OBJECT
public:
    explicit ImportIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Importer"));
};

class SettingsIconButton : public IconButton {
    Q_OBJECT
public:
    explicit SettingsIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Paramètres"));
};

class RefreshIconButton : public IconButton {
    Q_OBJECT
public:
    explicit RefreshIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Actualiser"));
};

class CloseIconButton : public IconButton {
    Q_OBJECT
public:
    explicit CloseIconButton(QWidget* parent = nullptr, int size = 24,
                   const QString& tooltip = QStringLiteral("Fermer"));
};
