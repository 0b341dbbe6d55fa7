// Inputs with many entries under one settings node, many lines sharing a
// number in the "Sort Order" file, and a ZIP entry nested very deep: each
// grows linearly with its size.
#include <benchmark/benchmark.h>

#include <memory>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "binarylistbuilder.h"
#include "heapsetting.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/sortorderfile.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/zipextract.h"

namespace {

// Stops the program when the input cannot be written in full, since a benchmark over a missing or
// cut file would time the wrong thing. The file is closed on return, before the caller reads it.
void writeOrAbort(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        std::abort();
}

// A settings file whose dict "many" holds n entries: strings and child
// dicts of one entry in turn.
QByteArray manyEntries(int n)
{
    // The headers have to leave the root dict open: the closing lines below end first "many", then
    // the root dict, then the plist.
    QStringList lines = velk::plist::standardHeaders();
    lines << QStringLiteral("\t<key>many</key>") << QStringLiteral("\t<dict>");
    for (int i = 0; i < n; ++i) {
        lines << QStringLiteral("\t\t<key>entry %1</key>").arg(i);
        // For n = 5, entries 0, 2 and 4 are strings, and entries 1 and 3 are dicts holding their
        // own index under "k".
        if (i % 2 == 0) {
            lines << QStringLiteral("\t\t<string>value %1</string>").arg(i);
            continue;
        }
        lines << QStringLiteral("\t\t<dict>") << QStringLiteral("\t\t\t<key>k</key>")
              << QStringLiteral("\t\t\t<integer>%1</integer>").arg(i)
              << QStringLiteral("\t\t</dict>");
    }
    lines << QStringLiteral("\t</dict>") << QStringLiteral("</dict>") << QStringLiteral("</plist>");
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// The file is written once; each pass parses it into a new doc and turns that back into XML text,
// so the figure covers both directions.
void BM_SettingsManyEntriesLoadAndSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    writeOrAbort(path, manyEntries(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        velk::plist doc(path);
        benchmark::DoNotOptimize(doc.toXml());
    }
    state.SetComplexityN(state.range(0));
}
// Range() takes both ends and the powers of the multiplier between them, here n = 5000, 8192,
// 16384 and 20000. Complexity() fits the times to a straight line in n, using the value given to
// SetComplexityN().
BENCHMARK(BM_SettingsManyEntriesLoadAndSave)
    ->RangeMultiplier(2)
    ->Range(5000, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Times the load without the way back to XML; the count of the root's entries keeps the parsed
// result in use.
void BM_SettingsBinaryRepeatedDict(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    writeOrAbort(path, velktest::repeatedDict(static_cast<quint32>(state.range(0))));
    for (auto _ : state) {
        velk::plist doc(path);
        benchmark::DoNotOptimize(doc.root().count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsBinaryRepeatedDict)
    ->RangeMultiplier(2)
    ->Range(5000, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// n lines that all carry the number 1, and a file with a record for each.
void BM_SortOrderLinesSharingANumber(benchmark::State &state)
{
    const auto n = static_cast<qint32>(state.range(0));
    QTemporaryDir dir;
    BidMonth month;
    month.sortOrderFolder = dir.path();
    // Seven characters and 73 blanks make a record of 80.
    const QString record = QStringLiteral("     1H") + QString(73, u' ');
    for (qint32 i = 0; i < n; ++i)
        month.AllLines.append(std::make_shared<Lines>(record));
    velk::SortOrderContents contents;
    for (qint32 i = 0; i < n; ++i)
        contents.records.append({0, QStringLiteral("L"), QStringLiteral("C")});
    // The file goes into the folder that sortOrderFolder names, and it has to be there before
    // getSortOrder() runs.
    writeOrAbort(dir.filePath(QStringLiteral("Sort Order")), *velk::encodeSortOrder(contents));
    for (auto _ : state)
        benchmark::DoNotOptimize(month.getSortOrder());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortOrderLinesSharingANumber)
    ->RangeMultiplier(2)
    ->Range(5000, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One entry whose name nests n folders: refused without a look at each.
void BM_ZipDeepEntryName(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("deep.zip"));
    QByteArray name;
    // For n = 3 the name is a/a/a/f.txt.
    for (qint64 i = 0; i < state.range(0); ++i)
        name += "a/";
    name += "f.txt";
    int error = 0;
    zip_t *zip =
        zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t *source = zip ? zip_source_buffer(zip, "x", 1, 0) : nullptr;
    // zip_close() is what writes the archive to disk, so it has to succeed before the loop opens
    // it. If zip_open() fails, source stays null and the test stops there.
    if (!source || zip_file_add(zip, name.constData(), source, 0) < 0 || zip_close(zip) != 0)
        std::abort();
    const QString target = dir.filePath(QStringLiteral("target"));
    for (auto _ : state)
        benchmark::DoNotOptimize(velk::extractZip(archive, target).status);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ZipDeepEntryName)
    ->RangeMultiplier(4)
    ->Range(15000, 60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
