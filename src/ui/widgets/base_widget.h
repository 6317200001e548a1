#pragma once
// Common base of the content pages: French message boxes, a yes/no
// confirmation, a refresh hook and three signals.
#include "ui/widgets/boite_texte.h"

#include <QString>
#include <QWidget>

/// Widget de base
class BaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit BaseWidget(QWidget* parent = nullptr);

    // Each box's sentence names its stored texts as `boite::Nom` values
    // (boite_texte.h): isolated and cut to the box's line.
    /// Affiche un message d'erreur
    void show_error(const boite::Phrase& message, const QString& title = QStringLiteral("Erreur"));
    // One-argument form, for signals that carry the message alone:
    // connect(ctrl, &X::error_occurred, page, qOverload<const QString&>(&BaseWidget::show_error)).
    void show_error(const QString& message) { show_error(boite::Phrase(message)); }
    void show_error(const char* message) { show_error(boite::Phrase(message)); }
    /// Affiche un message d'information
    void show_info(const boite::Phrase& message, const QString& title = QStringLiteral("Information"));
    /// Affiche un message de succès
    void show_success(const boite::Phrase& message, const QString& title = QStringLiteral("Succès"));
    /// Affiche un avertissement
    void show_warning(const boite::Phrase& message, const QString& title = QStringLiteral("Attention"));
    /// Demande confirmation. The safe answer "Non" is the default button, so
    /// a stray Enter never confirms a deletion.
    bool confirm(const boite::Phrase& message, const QString& title = QStringLiteral("Confirmation"));

public slots:
    /// Méthode à surcharger pour rafraîchir le widget
    virtual void refresh();

signals:
    void refresh_requested();
    void error_occurred(const QString& message);
    void status_message(const QString& message, int timeout);
};
