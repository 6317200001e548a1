#pragma once
// The display mode of the application, "standard" (the default) or "expert",
// kept as one settings record under the key "app_mode". The main window
// offers accounting and expenses only in expert mode. Every read and write is
// a unit of work of its own; nothing is kept between calls.
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class ModeController {
public:
    static const QString MODE_STANDARD;   // "standard"
    static const QString MODE_EXPERT;     // "expert"
    // Mode -> display label, in this order: standard, expert.
    static const QList<QPair<QString, QString>>& MODES();
    static bool est_mode(const QString& mode);

    ModeController();

    const QString& param_key() const { return m_param_key; }

    // The stored mode when it is exactly one of MODES, otherwise "standard";
    // "standard" too when the read fails (the failure is printed).
    QString get_mode() const;
    // Stores a mode of MODES; false for any other text (nothing stored,
    // nothing printed) and when the write fails (printed, nothing stored).
    bool set_mode(const QString& mode) const;
    // Label of `mode` (of the stored mode when none is given); "Mode Standard"
    // for a text outside MODES.
    QString get_mode_nom(const std::optional<QString>& mode = std::nullopt) const;

    // Category given to the record when set_mode creates it; lookups go by
    // the key alone, whatever the category.
    static const QString CATEGORIE;

private:
    QString m_param_key;
};
