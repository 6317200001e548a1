/*
 * Plays one short sound per severity word, with a replaceable beep where no sound file was loaded.
 * Construction fills the map that play() and effect() read. The current manager, the fallback
 * created on demand and the beep are function-level statics, shared by the whole process.
 */
#include "core/utils/sound_manager.h"

#include "core/db/config.h"
#include "core/platform/app_data.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <cstdio>

namespace {

SoundManager::Beep& beep_function()
{
    static SoundManager::Beep beep;
    return beep;
}

SoundManager*& registered()
{
    static SoundManager* manager = nullptr;
    return manager;
}

// Kept apart from registered() because this pointer alone is owned here; a manager given to
// set_instance is not deleted by this code.
SoundManager*& owned_fallback()
{
    static SoundManager* manager = nullptr;
    return manager;
}

void release_fallback()
{
    // Clears the registration only when it points at the fallback, so another registered manager
    // stays in place.
    if (registered() == owned_fallback())
        registered() = nullptr;
    delete owned_fallback();
    owned_fallback() = nullptr;
}

} // namespace

void SoundManager::set_beep(Beep beep)
{
    beep_function() = std::move(beep);
}

const QStringList& SoundManager::severities()
{
    static const QStringList words = {QStringLiteral("danger"), QStringLiteral("warning"),
                                      QStringLiteral("info"), QStringLiteral("success")};
    return words;
}

SoundManager::SoundManager(const QString& sound_dir)
    : m_sound_dir(sound_dir.isEmpty() ? get_app_base_dir() + QStringLiteral("/assets/sounds") : sound_dir)
{
    platform::ensure_dir(m_sound_dir);
    load_sounds();
}

SoundManager::~SoundManager() = default;

void SoundManager::load_sounds()
{
    m_sounds.clear();
    // Each word gets a null entry first, so a missing file still leaves the word known and play()
    // can beep for it.
    for (const QString& word : severities())
        m_sounds[word] = nullptr;
    for (const QString& word : severities()) {
        const QString path = m_sound_dir + QLatin1Char('/') + word + QStringLiteral(".wav");
        if (!QFileInfo::exists(path))
            continue;
        try {
            auto effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl::fromLocalFile(path));
            effect->setVolume(0.8f);
            m_sounds[word] = std::move(effect);
        } catch (const std::exception& e) {
            std::printf("Erreur chargement son %s: %s\n", word.toUtf8().constData(), e.what());
            std::fflush(stdout);
        }
    }
}

QSoundEffect* SoundManager::effect(const QString& severity) const
{
    const auto it = m_sounds.find(severity);
    return it == m_sounds.end() ? nullptr : it->second.get();
}

void SoundManager::play(const QString& severity)
{
    const auto it = m_sounds.find(severity);
    // An unknown word stays silent; the beep is only for known words without an effect.
    if (it == m_sounds.end())
        return;
    try {
        if (it->second)
            it->second->play();
        else if (beep_function())
            beep_function()();
    } catch (const std::exception& e) {
        std::printf("Erreur lecture son: %s\n", e.what());
        std::fflush(stdout);
    }
}

SoundManager& SoundManager::get_instance()
{
    if (!registered()) {
        owned_fallback() = new SoundManager();
        registered() = owned_fallback();
        // The post routine runs as the Qt application is destroyed, which frees the fallback's
        // sound effects then rather than during static destruction.
        if (QCoreApplication::instance())
            qAddPostRoutine(release_fallback);
    }
    return *registered();
}

void SoundManager::set_instance(SoundManager* manager)
{
    // Replaces the pointer without deleting the previous manager; after a null, the next
    // get_instance() builds a new fallback.
    registered() = manager;
}
