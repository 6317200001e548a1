#pragma once
// Gestionnaire de sons pour les notifications: one short sound per severity
// word ("danger", "warning", "info", "success"). A shop gives a severity its
// own sound by putting <word>.wav in assets/sounds of the shop's folder; a
// severity without a file sounds the system beep. The files are looked up
// once per run, when the manager is made.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QSoundEffect;

class SoundManager {
public:
    // The system beep; the widget layer installs QApplication::beep at
    // start-up (the core has no widgets). Until then the beep is silent.
    using Beep = std::function<void()>;
    static void set_beep(Beep beep);

    // Looks the four files up in `sound_dir` (created when missing); with an
    // empty argument, assets/sounds below the shop's folder.
    explicit SoundManager(const QString& sound_dir = QString());
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Plays the severity's sound; an unknown word (exact, case-sensitive)
    // plays nothing. Never throws.
    void play(const QString& severity = QStringLiteral("warning"));
    void play_danger() { play(QStringLiteral("danger")); }
    void play_warning() { play(QStringLiteral("warning")); }
    void play_info() { play(QStringLiteral("info")); }
    void play_success() { play(QStringLiteral("success")); }

    const QString& sound_dir() const { return m_sound_dir; }
    // The effect playing a severity's file, or null when it beeps.
    QSoundEffect* effect(const QString& severity) const;
    bool has_severity(const QString& severity) const { return m_sounds.count(severity) != 0; }

    static const QStringList& severities();

    // The manager the application context owns; made on first use when
    // start-up has not (released with the Qt application).
    static SoundManager& get_instance();
    static void set_instance(SoundManager* manager);

private:
    void load_sounds();

    QString m_sound_dir;
    // Severity -> its file's effect, or null for the system beep.
    std::map<QString, std::unique_ptr<QSoundEffect>> m_sounds;
};
