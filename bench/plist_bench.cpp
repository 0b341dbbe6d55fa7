// Reading and saving a large settings file, as text and as a binary list.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "heapsetting.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "text/date.h"

namespace {

// A settings file far larger than a pilot's: 200 dicts of 20 entries of
// every kind and string lists of 1,000 items, saved once as text and once
// as a binary list.
struct LargeSettings
{
    LargeSettings()
    {
        // A failed set-up ends the process here and below, so no benchmark can time a missing or
        // partial file.
        if (!dir.isValid())
            std::abort();
        textPath = dir.filePath(QStringLiteral("Velk.plist"));
        binaryPath = dir.filePath(QStringLiteral("Binary.plist"));
        velk::plist doc(textPath);
        velk::plistDict &root = doc.root();
        for (int d = 0; d < 200; ++d) {
            velk::plistDict &group = root.child(QStringLiteral("group %1").arg(d));
            for (int i = 0; i < 4; ++i) {
                // The characters <, > and & have to be escaped in XML, so the text form pays for
                // that on each of these strings.
                group.SetString(QStringLiteral("text %1").arg(i),
                                QStringLiteral("value <%1> & more").arg(i));
                group.SetInteger(QStringLiteral("number %1").arg(i), d * i);
                group.SetBoolean(QStringLiteral("flag %1").arg(i), (d + i) % 2 == 0);
                group.SetReal(QStringLiteral("real %1").arg(i), d / 7.0);
                // The day stays within 1 to 28, so it exists in February too: d = 199 gives 199 %
                // 28 = 3, day 4.
                group.SetDate(QStringLiteral("date %1").arg(i),
                              velk::Date(2010, 1 + i, 1 + d % 28, 9, 5, 3));
            }
        }
        QStringList items;
        for (int i = 0; i < 1000; ++i)
            items << QStringLiteral("item %1").arg(i);
        for (int l = 0; l < 4; ++l)
            root.SetList(QStringLiteral("list %1").arg(l), items, 0,
                         static_cast<int>(items.size()) - 1);
        doc.Save();
        // Converted from the same document in memory, so both files hold the same entries.
        const std::optional<QByteArray> binary = velk::plist::xmlToBinary(doc.toXml());
        if (doc.error || !binary)
            std::abort();
        // The file is closed, and its buffer flushed, when this goes out of scope, before a
        // benchmark opens it by path.
        QFile out(binaryPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(*binary) != binary->size())
            std::abort();
    }
    // Owns the folder of both files and removes it when the settings are destroyed at exit.
    QTemporaryDir dir;
    QString textPath;
    QString binaryPath;
};

const LargeSettings &largeSettings()
{
    // Built at the first call. The benchmarks make that call ahead of their loops, which keeps the
    // building out of the measured time.
    static const LargeSettings settings;
    return settings;
}

void BM_LoadText(benchmark::State &state)
{
    const LargeSettings &s = largeSettings();
    for (auto _ : state) {
        // A new document each round, so its destruction is timed along with the reading.
        velk::plist doc(s.textPath);
        benchmark::DoNotOptimize(doc.root().count());
    }
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State &state)
{
    const LargeSettings &s = largeSettings();
    for (auto _ : state) {
        velk::plist doc(s.binaryPath);
        benchmark::DoNotOptimize(doc.root().count());
    }
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_WriteText(benchmark::State &state)
{
    // Loaded once outside the loop: only the making of the text is timed, without a disk write.
    velk::plist doc(largeSettings().textPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toXml());
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);

void BM_GetList(benchmark::State &state)
{
    velk::plist doc(largeSettings().textPath);
    QStringList list;
    for (auto _ : state) {
        doc.root().GetList(QStringLiteral("list 0"), list, 0);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_GetList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
