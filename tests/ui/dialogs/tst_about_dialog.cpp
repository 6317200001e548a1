// The About dialog: fixed texts and size, the logo fallback, each link its own.
#include "support/test_support.h"
#include "ui/widgets/dialogs/about_dialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Stands in for the browser and the mail program: Qt calls open() by its name with each link, and
// the address is kept in the order of the clicks. It must stay a slot, or the call by name would
// not find it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestAboutDialog : public QObject {
    Q_OBJECT
private:
    test_support::TempAppFolder m_folder;

private slots:
    void texts_and_size()
    {
        AboutDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("À propos - PelvorPOS 360"));
        QCOMPARE(d.size(), QSize(500, 600));
        // Equal minimum and maximum sizes mean the user can't resize the dialog.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.isModal());
        QStringList texts;
        for (auto* l : d.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("PelvorPOS 360")));
        QVERIFY(texts.contains(QStringLiteral("Version 2.0.0 Stable")));
        // Mail text follows its icon directly; web and phone after two blanks.
        QVERIFY(d.web_btn->text().startsWith(QStringLiteral("  ")));
        QVERIFY(!d.mail_btn->text().startsWith(QLatin1Char(' ')));
        QVERIFY(d.tel_btn->text().startsWith(QStringLiteral("  ")));
    }

    void store_icon_without_logo()
    {
        AboutDialog d;
        auto* logo = d.findChild<QLabel*>(QStringLiteral("about_logo"));
        QVERIFY(logo);
        // Both outcomes are valid, depending on whether the logo file is there. Without it the
        // icon is 60 by 60; with it the longer side is 80, so a 200 by 100 logo would pass as 80
        // by 40.
        if (!QFile::exists(AboutDialog::logo_path()))
            QCOMPARE(logo->pixmap().size(), QSize(60, 60));
        else
            QCOMPARE(qMax(logo->pixmap().width(), logo->pixmap().height()), 80);
    }

    void each_button_opens_its_own_link()
    {
        UrlCatcher catcher;
        // Handlers are set per scheme; a link whose scheme isn't listed would go to the desktop's
        // own programs.
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        AboutDialog d;
        QTest::mouseClick(d.mail_btn, Qt::LeftButton);
        QTest::mouseClick(d.web_btn, Qt::LeftButton);
        QTest::mouseClick(d.tel_btn, Qt::LeftButton);
        // Checked before the list is read by index, which needs all three links to be there.
        QCOMPARE(catcher.urls.size(), 3);
        QCOMPARE(catcher.urls.at(0).scheme(), QStringLiteral("mailto"));
        // The path leaves out any query, so a subject added to the mail link wouldn't matter.
        QCOMPARE(catcher.urls.at(0).path(), coordonnees_editeur().email_lien);
        QCOMPARE(catcher.urls.at(1), QUrl(coordonnees_editeur().site_url));
        QCOMPARE(catcher.urls.at(2), QUrl(coordonnees_editeur().whatsapp_url));
        // Opening links leaves the dialog open; "Fermer" accepts it.
        auto* close = d.findChild<QPushButton*>(QStringLiteral("about_close"));
        d.show();
        QVERIFY(d.isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        // Accepted differs from the 0 a dialog starts with, so this value can only come from the
        // click.
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestAboutDialog)
#include "tst_about_dialog.moc"
