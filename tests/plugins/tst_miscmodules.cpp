#include "ClockModule.h"
#include "DeviceStatusModule.h"
#include "ImageDataUrl.h"
#include "MacroModule.h"
#include "OpenWebPageModule.h"
#include "ShortcutModule.h"
#include "TessivarPropertyMap.h"
#include "TextModule.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <X11/keysym.h>

#include <mutex>

namespace {

// Two frames of one pixel each: an animated GIF.
const QByteArray kAnimatedGif = QByteArray::fromBase64(
    "R0lGODlhAQABAIAAAP8AAAAA/yH/"
    "C05FVFNDQVBFMi4wAwEAAAAh+QQECgAAACwAAAAAAQABAAACAkQBACH5BAQKAAAALAAAAAABAAEAAAICTAEAOw==");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Saved as editors save: a new file renamed over the old one.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray pngOf(const QColor& color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString dataUrl(const QString& format, const QByteArray& bytes)
{
    return QStringLiteral("data:image/%1;base64,%2").arg(format, QString::fromLatin1(bytes.toBase64()));
}

// Key events sent by a replay, with the time each was sent.
struct SentKeys {
    std::mutex mutex;
    QList<MacroKeyEvent_t> events;
    QList<qint64> times;
    QElapsedTimer clock;

    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(events.size());
    }
};

MacroModule::KeySender recordInto(const std::shared_ptr<SentKeys>& sent)
{
    return [sent](const MacroKeyEvent_t& event) {
        std::lock_guard<std::mutex> lock(sent->mutex);
        sent->events.append(event);
        sent->times.append(sent->clock.elapsed());
    };
}

} // namespace

class TestMiscModules : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeArgumentScript(const QString& outFile)
    {
        const QString script = m_dir.filePath(QStringLiteral("args.sh"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral(
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                       .arg(outFile)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return script;
    }

private Q_SLOTS:
    void shortcutStartsTheProgram_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("argumentList");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("old single string wins")
            << "two words" << QStringList{"other"} << false << QStringList{"two words"};
        QTest::newRow("empty entries dropped") << "" << QStringList{"", "word", ""} << false << QStringList{"word"};
        QTest::newRow("no arguments") << "" << QStringList{} << false << QStringList{};
        QTest::newRow("link to the program") << "" << QStringList{"a", "b c"} << true << QStringList{"a", "b c"};
    }

    void shortcutStartsTheProgram()
    {
        QFETCH(QString, arguments);
        QFETCH(QStringList, argumentList);
        QFETCH(bool, throughLink);
        QFETCH(QStringList, received);
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        QFile::remove(out);
        QString program = writeArgumentScript(out);
        if (throughLink) {
            const QString link = m_dir.filePath(QStringLiteral("link"));
            QFile::remove(link);
            QVERIFY(QFile::link(program, link));
            program = link;
        }
        ShortcutModule module;
        TessivarModuleInstanceData* data = module.instanceData();
        data->setLocalParameter(QStringLiteral("ProgramPathFull"), QUrl::fromLocalFile(program));
        QCOMPARE(data->getLocalParameter(QStringLiteral("ProgramPath")).toString(), program);
        data->setLocalParameter(QStringLiteral("Arguments"), arguments);
        data->setLocalParameter(QStringLiteral("ArgumentList"), argumentList);

        module.processData({{QStringLiteral("Command"), 1}});
        QTRY_VERIFY(QFile::exists(out));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.isEmpty() ? QStringList() : text.chopped(1).split(QLatin1Char('\n')), received);
        if (throughLink)
            QCOMPARE(module.launchFor().program, writeArgumentScript(out));
    }

    void shortcutIconFollowsTheImage()
    {
        QTemporaryDir images;
        const QString first = images.filePath(QStringLiteral("first.png"));
        const QString second = images.filePath(QStringLiteral("second.png"));
        QVERIFY(writeFile(first, pngOf(Qt::red)));
        QVERIFY(writeFile(second, pngOf(Qt::blue)));
        ShortcutModule module;
        TessivarModuleInstanceData* data = module.instanceData();
        auto icon = [data] { return data->getClientParameter(QStringLiteral("Icon")).toString(); };
        const QString missing = icon();
        QVERIFY(missing.startsWith(QStringLiteral("data:image/png;base64,")));

        data->setLocalParameter(QStringLiteral("IconPath"), QUrl::fromLocalFile(first));
        QCOMPARE(icon(), imageFileToDataUrl(QUrl::fromLocalFile(first)));
        data->setLocalParameter(QStringLiteral("IconPath"), QUrl::fromLocalFile(second));
        QCOMPARE(icon(), imageFileToDataUrl(QUrl::fromLocalFile(second)));
        QCOMPARE(module.watchedDirectories(), QStringList{QFileInfo(images.path()).absoluteFilePath()});

        // The same image saved again sends nothing; a changed one is sent once.
        QSignalSpy changes(data->clientParameters(), &TessivarPropertyMap::valueChanged);
        QVERIFY(writeFile(second, pngOf(Qt::blue)));
        QTest::qWait(200);
        QCOMPARE(changes.count(), 0);
        QVERIFY(writeFile(second, pngOf(Qt::green)));
        QTRY_COMPARE(icon(), imageFileToDataUrl(QUrl::fromLocalFile(second)));
        QCOMPARE(changes.count(), 1);

        // A deleted image leaves the icon; an empty choice stops the watching.
        const QString last = icon();
        QVERIFY(QFile::remove(second));
        QTest::qWait(100);
        QCOMPARE(icon(), last);
        data->setLocalParameter(QStringLiteral("IconPath"), QString());
        QVERIFY(module.watchedDirectories().isEmpty());
        QCOMPARE(icon(), last);
    }

    void programIconIsAnImage()
    {
        ShortcutHelper helper;
        const QString icon = helper.getProgramIconBase64(QUrl::fromLocalFile(writeArgumentScript(QStringLiteral("x"))));
        QVERIFY(icon.startsWith(QStringLiteral("data:image/")));
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(icon.section(QLatin1Char(','), 1).toLatin1())).isNull());
        QCOMPARE(helper.getImageBase64(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("none.png")))), QString());
    }

    void macroStoredForm()
    {
        const MacroKeyEventList events{{0, 0x41, 0x1e, 0}, {1, 0x41, 0x1e, 500}};
        const QVariantList stored = MacroModuleData::encodeSequence(events);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1).toByteArray().toHex(), QByteArray("00000001000000410000001e000001f4"));
        QCOMPARE(MacroModuleData::decodeSequence(stored), events);
        // A short entry reads zeros for what it lacks and is not skipped.
        const MacroKeyEventList shortOne = MacroModuleData::decodeSequence({QByteArray::fromHex("000000010000")});
        QCOMPARE(shortOne, (MacroKeyEventList{{1, 0, 0, 0}}));
    }

    void macroRecordsKeyEvents()
    {
        MacroModule module;
        auto* recorder = qobject_cast<MacroRecorder*>(
            module.instanceData()->helpers()->value(QStringLiteral("MacroRecorder")).value<QObject*>());
        QVERIFY(recorder);
        QObject target, other;
        QSignalSpy recorded(recorder, &MacroRecorder::macroRecorded);
        QSignalSpy recordingChanged(recorder, &MacroRecorder::recordingChanged);
        recorder->endRecording();
        QCOMPARE(recorded.count(), 0);

        recorder->startRecording(&target);
        recorder->startRecording(&other);
        QCOMPARE(recordingChanged.count(), 1);
        auto send = [](QObject* to, QEvent::Type type) {
            QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 38, XK_a, 0, QStringLiteral("a"));
            QCoreApplication::sendEvent(to, &event);
        };
        send(&target, QEvent::KeyPress);
        send(&other, QEvent::KeyPress); // not the capturing object
        QTest::qWait(120);
        send(&target, QEvent::KeyRelease);
        recorder->endRecording();
        QCOMPARE(recorded.count(), 1);
        QCOMPARE(recorder->keyNames(), (QStringList{"a", "a"}));
        QCOMPARE(recorder->keyActions(), (QList<bool>{true, false}));

        const QVariantList stored = module.instanceData()->getLocalParameter(QStringLiteral("Sequence")).toList();
        QCOMPARE(stored.size(), 2);
        const MacroKeyEventList events = MacroModuleData::decodeSequence(stored);
        QCOMPARE(events.front(), (MacroKeyEvent_t{0, XK_a, 38, 0}));
        QCOMPARE(events.back().action, 1);
        QVERIFY(events.back().delay >= 100);

        // Reloaded from what is stored.
        recorder->startRecording(&target);
        recorder->endRecording();
        QVERIFY(recorder->keyNames().isEmpty());
        module.instanceData()->setLocalParameter(QStringLiteral("Sequence"), stored);
        recorder->reload();
        QCOMPARE(recorder->keyActions(), (QList<bool>{true, false}));
    }

    void macroIconFollowsItsImage()
    {
        const QString image = m_dir.filePath(QStringLiteral("macro.png"));
        const QString notImage = m_dir.filePath(QStringLiteral("macro.txt"));
        QVERIFY(writeFile(image, pngOf(Qt::red)));
        QVERIFY(writeFile(notImage, "text"));
        MacroModule module;
        TessivarModuleInstanceData* data = module.instanceData();
        QVERIFY(data->getClientParameter(QStringLiteral("Icon"))
                    .toString()
                    .startsWith(QStringLiteral("data:image/png;base64,")));
        data->setLocalParameter(QStringLiteral("IconPath"), QUrl::fromLocalFile(image));
        QCOMPARE(data->getClientParameter(QStringLiteral("Icon")).toString(), imageToDataUrl(QImage(image), "png"));
        data->setLocalParameter(QStringLiteral("IconPath"), QUrl::fromLocalFile(notImage));
        QCOMPARE(data->getClientParameter(QStringLiteral("Icon")).toString(), QString());
    }

    void macroReplaysWithItsDelays()
    {
        MacroModule module;
        auto sent = std::make_shared<SentKeys>();
        module.setKeySender(recordInto(sent));
        module.instanceData()->setLocalParameter(
            QStringLiteral("Sequence"), MacroModuleData::encodeSequence({{0, 0x41, 0x1e, 0}, {1, 0x41, 0x1e, 150}}));
        sent->clock.start();
        module.processData({});
        module.processData({}); // during the replay: ignored
        QVERIFY(module.isPlaying());
        QTRY_VERIFY(!module.isPlaying());
        QCOMPARE(sent->count(), 2);
        QCOMPARE(sent->events.at(0), (MacroKeyEvent_t{0, 0x41, 0x1e, 0}));
        QCOMPARE(sent->events.at(1).action, 1);
        QVERIFY(sent->times.at(1) - sent->times.at(0) >= 150);

        // Once over, a press replays again.
        module.processData({});
        QTRY_COMPARE(sent->count(), 4);
    }

    void deletedBlockEndsItsReplay()
    {
        auto sent = std::make_shared<SentKeys>();
        auto module = std::make_unique<MacroModule>();
        module->setKeySender(recordInto(sent));
        module->instanceData()->setLocalParameter(
            QStringLiteral("Sequence"), MacroModuleData::encodeSequence({{0, 0x41, 0x1e, 0}, {1, 0x41, 0x1e, 600000}}));
        module->processData({});
        QTRY_COMPARE(sent->count(), 1);
        QElapsedTimer deletion;
        deletion.start();
        module.reset();
        QVERIFY(deletion.elapsed() < 5000);
        QCOMPARE(sent->count(), 1);
    }

    void timeZoneRegionsAndAreas()
    {
        TimeZonesHelper helper;
        const QStringList regions = helper.getTimeZoneRegions();
        QVERIFY(regions.contains(QStringLiteral("America")) && regions.contains(QStringLiteral("Asia")));
        QVERIFY(std::is_sorted(regions.begin(), regions.end()));
        QVERIFY(
            helper.getTimeZonesForRegion(QStringLiteral("America")).contains(QStringLiteral("Argentina/Buenos_Aires")));
        QVERIFY(helper.getTimeZonesForRegion(QStringLiteral("Asia")).contains(QStringLiteral("Tokyo")));
        for (const QString& unknown : {QStringLiteral("Atlantis"), QString()}) {
            QVERIFY(helper.getTimeZonesForRegion(unknown).isEmpty());
            QVERIFY(helper.getTimeZoneRegions().contains(unknown));
        }
    }

    void clockOffset_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("offset");
        const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        const QDateTime summer(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
        QTest::newRow("Tokyo") << "Asia"
                               << "Tokyo" << summer << 32400000;
        QTest::newRow("Paris in winter") << "Europe"
                                         << "Paris" << winter << 3600000;
        QTest::newRow("Paris in summer") << "Europe"
                                         << "Paris" << summer << 7200000;
        QTest::newRow("two slashes") << "America"
                                     << "Argentina/Buenos_Aires" << summer << -10800000;
        QTest::newRow("unknown zone") << "Nowhere"
                                      << "Land" << summer << 0;
        QTest::newRow("empty zone") << ""
                                    << "" << summer << 0;
    }

    void clockOffset()
    {
        QFETCH(QString, region);
        QFETCH(QString, area);
        QFETCH(QDateTime, at);
        QFETCH(int, offset);
        ClockModule module;
        module.instanceData()->setLocalParameter(QStringLiteral("TimeZoneRegion"), region);
        module.instanceData()->setLocalParameter(QStringLiteral("TimeZoneArea"), area);
        module.updateTimeOffset(at);
        QCOMPARE(module.instanceData()->getClientData(QStringLiteral("TimeOffset")).toInt(), offset);
    }

    void clockFollowsAZoneChangeAtTheNextTick()
    {
        ClockModule module;
        module.tickTimer().setInterval(10);
        module.instanceData()->setLocalParameter(QStringLiteral("TimeZoneRegion"), QStringLiteral("Asia"));
        module.instanceData()->setLocalParameter(QStringLiteral("TimeZoneArea"), QStringLiteral("Tokyo"));
        QTRY_COMPARE(module.instanceData()->getClientData(QStringLiteral("TimeOffset")).toInt(), 32400000);
        module.instanceData()->setLocalParameter(QStringLiteral("TimeZoneArea"), QStringLiteral("Kolkata"));
        QTRY_COMPARE(module.instanceData()->getClientData(QStringLiteral("TimeOffset")).toInt(), 19800000);
    }

    void deviceStatusHeartbeat()
    {
        DeviceStatusModule module;
        QCOMPARE(module.instanceData()->getClientData(QStringLiteral("Notify")).toBool(), false);
        QSignalSpy changes(module.instanceData()->clientData(), &TessivarPropertyMap::valueChanged);
        module.heartbeatTimer().setInterval(5);
        QTRY_VERIFY(changes.count() >= 2);
        QCOMPARE(changes.at(0).at(1).toBool(), true);
        QCOMPARE(changes.at(1).at(1).toBool(), false);
    }

    void statusIconFromFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated gif") << "spinner.gif" << kAnimatedGif << true << true;
        QTest::newRow("png") << "still.png" << pngOf(Qt::red) << true << false;
        QTest::newRow("text named gif") << "fake.gif" << QByteArray("no image here") << false << false;
        QTest::newRow("no extension") << "noimage" << QByteArray("\x00\x01\x02", 3) << false << false;
    }

    void statusIconFromFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(bool, animated);
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeFile(path, bytes));
        DeviceStatusModule module;
        auto* data = static_cast<DeviceStatusModuleData*>(module.instanceData());
        const QVariantMap before = data->clientParameters()->toVariantMap();
        QVERIFY(before.value(QStringLiteral("OnlineStatusIcon")).toString().startsWith(QStringLiteral("data:image/")));
        QCOMPARE(data->setStatusIconFromFile(QStringLiteral("OnlineStatusIcon"),
                                             QStringLiteral("OnlineStatusIconIsAnimated"), path),
                 accepted);
        if (!accepted) {
            QCOMPARE(data->clientParameters()->toVariantMap(), before);
            return;
        }
        QCOMPARE(data->getClientParameter(QStringLiteral("OnlineStatusIcon")).toString(),
                 dataUrl(formatWordOf(fileName), bytes));
        QCOMPARE(data->getClientParameter(QStringLiteral("OnlineStatusIconIsAnimated")).toBool(), animated);
        data->resetOnlineIcon();
        QCOMPARE(data->clientParameters()->toVariantMap(), before);
    }

    void webPageUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https kept") << "https://example.com/a?b=c"
                                    << "https://example.com/a?b=c";
        QTest::newRow("http kept") << "http://example.com"
                                   << "http://example.com";
        QTest::newRow("no scheme") << "example.com/page"
                                   << "http://example.com/page";
        QTest::newRow("host and port") << "localhost:8080"
                                       << "http://localhost:8080";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "http:///etc/passwd";
        QTest::newRow("custom handler") << "steam://run/1"
                                        << "http://run/1";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("mailto") << "mailto:someone@example.com"
                                << "http://mailto:someone@example.com";
    }

    void webPageUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const QUrl url = OpenWebPageModule::webPageUrl(text);
        // Whatever was typed, only an http(s) address or nothing at all is opened.
        QVERIFY(!url.isValid() || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        if (!opened.isEmpty())
            QCOMPARE(url.toString(), opened);
        else
            QVERIFY(!url.isValid());
    }

    void defaults_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << "text"
                              << "Text" << QVariant(QStringLiteral("<u>Hello <b>World</b></u>"));
        QTest::newRow("text size") << "text"
                                   << "Size" << QVariant(20);
        QTest::newRow("text colour") << "text"
                                     << "Color" << QVariant(QColor(Qt::lightGray));
        QTest::newRow("clock format") << "clock"
                                      << "TimeFormat" << QVariant(QStringLiteral("hh:mm:ss"));
        QTest::newRow("clock date position") << "clock"
                                             << "DatePosition" << QVariant(1);
        QTest::newRow("status timeout") << "status"
                                        << "TimeoutSeconds" << QVariant(20);
        QTest::newRow("status offline colour") << "status"
                                               << "OfflineStatusColor" << QVariant(QColor(Qt::black));
    }

    void defaults()
    {
        QFETCH(QString, module);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        std::unique_ptr<TessivarModuleInstance> instance;
        if (module == QLatin1String("text"))
            instance = std::make_unique<TextModule>();
        else if (module == QLatin1String("clock"))
            instance = std::make_unique<ClockModule>();
        else
            instance = std::make_unique<DeviceStatusModule>();
        QCOMPARE(instance->instanceData()->getClientParameter(key), value);
        QCOMPARE(instance->instanceData()->isDisplayTitleEditable(), module != QLatin1String("text"));
    }
};

QTEST_MAIN(TestMiscModules)
#include "tst_miscmodules.moc"
