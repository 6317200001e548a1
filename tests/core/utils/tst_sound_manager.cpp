// Notification sounds: files looked up once, the system beep for the others,
// unknown words silent.
#include "core/utils/sound_manager.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QtTest>

// Checks which words SoundManager answers with a sound file, with the beep or with silence. The
// beep is replaced once for the whole class by a counter, which the tests that play sounds reset
// before counting. Sound folders are made under one temporary application folder, so the tests
// that need files or an empty folder each use their own path there.
class TestSoundManager : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;
    // Raised by the lambda given to SoundManager::set_beep, which holds this object's address.
    int m_beeps = 0;

private slots:
    void initTestCase()
    {
        SoundManager::set_beep([this] { ++m_beeps; });
    }

    // Building the manager is enough to create its folder, left empty. Five beeps are four
    // severities plus one for play() without a word.
    void fresh_folder_beeps_for_every_severity()
    {
        SoundManager manager;
        QCOMPARE(manager.sound_dir(), m_folder.path() + QStringLiteral("/PelvorPOS/assets/sounds"));
        QVERIFY(QDir(manager.sound_dir()).exists());
        QVERIFY(QDir(manager.sound_dir()).isEmpty());
        m_beeps = 0;
        for (const QString& word : SoundManager::severities()) {
            QVERIFY(!manager.effect(word));
            manager.play(word);
        }
        manager.play();
        QCOMPARE(m_beeps, 5);
    }

    // Matching is case-sensitive, so "Danger" is unknown. A null word passed explicitly is silent
    // too, although play() with no argument beeps.
    void unknown_words_are_silent_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("error") << "error";
        QTest::newRow("capital") << "Danger";
        QTest::newRow("empty") << "";
        QTest::newRow("absent") << QString();
    }
    void unknown_words_are_silent()
    {
        QFETCH(QString, word);
        SoundManager manager;
        m_beeps = 0;
        manager.play(word);
        QCOMPARE(m_beeps, 0);
    }

    void a_file_replaces_the_beep_for_its_word_only()
    {
        const QString dir = m_folder.path() + QStringLiteral("/sons");
        QDir().mkpath(dir);
        QFile wav(dir + QStringLiteral("/danger.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // Four bytes are no playable sound; the test looks only at the effect's settings and never
        // plays "danger". The file is written and closed before the manager is built, so the
        // lookup finds it.
        wav.write("RIFF");
        wav.close();

        SoundManager manager(dir);
        QSoundEffect* danger = manager.effect(QStringLiteral("danger"));
        QVERIFY(danger);
        QCOMPARE(danger->source(), QUrl::fromLocalFile(dir + QStringLiteral("/danger.wav")));
        QCOMPARE(danger->volume(), 0.8f);
        QCOMPARE(danger->loopCount(), 1);
        m_beeps = 0;
        manager.play(QStringLiteral("warning"));
        manager.play(QStringLiteral("info"));
        manager.play(QStringLiteral("success"));
        QCOMPARE(m_beeps, 3);

        // Files appearing later are seen at the next start only.
        QFile::copy(dir + QStringLiteral("/danger.wav"), dir + QStringLiteral("/info.wav"));
        QVERIFY(!manager.effect(QStringLiteral("info")));
    }

    // set_instance keeps the address it is given, so the local manager must be withdrawn with
    // nullptr before it goes out of scope.
    void one_shared_manager()
    {
        SoundManager& a = SoundManager::get_instance();
        QCOMPARE(&SoundManager::get_instance(), &a);
        SoundManager own(m_folder.path() + QStringLiteral("/autres"));
        SoundManager::set_instance(&own);
        QCOMPARE(&SoundManager::get_instance(), &own);
        SoundManager::set_instance(nullptr);
    }
};

QTEST_MAIN(TestSoundManager)
#include "tst_sound_manager.moc"
