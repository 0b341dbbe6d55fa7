// The settings file, XML or binary: read, every entry asked through every
// typed getter, the settings loader run over it, then saved and read again.
#include "fuzzsupport.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

// Asks every entry of the subtree for its value in every type; the getters
// add keys, so the keys are taken first.
void askEverything(velk::plistDict &node, int depth)
{
    const QStringList keys = node.types().keys();
    for (const QString &key : keys) {
        if (velk::plistDict *child = node.findChild(key)) {
            if (depth < 8)
                askEverything(*child, depth + 1);
            continue;
        }
        node.GetString(key);
        node.GetInteger(key);
        node.GetDouble(key);
        node.GetBoolean(key);
        node.GetDate(key, velk::Date(2010, 1, 1));
        node.GetData(key);
        QStringList list;
        node.GetList(key, list, 0);
    }
    node.MoveFirst();
    for (int guard = 0; !node.eof && guard <= node.count(); ++guard) {
        node.CurrentKey();
        node.MoveNext();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = velkfuzz::writeInput(QStringLiteral("Velk.plist"), data, size);
    {
        velk::plist doc(path);
        askEverything(doc.root(), 0);
        doc.Find(QStringLiteral("a"));
        doc.FindNext(QStringLiteral("a"));
        doc.DumpText();
    }
    {
        velk::plist doc(path);
        prefsModule::resetToInitialValues();
        prefsModule::loadPrefsFromPlist(doc.root());
        doc.Save();
        // What was saved reads back with as many entries at the top.
        const int count = doc.root().count();
        if (!doc.error) {
            velk::plist again(path);
            if (again.error || again.root().count() != count)
                velkfuzz::fail("a saved settings file does not read back");
        }
    }
    velk::Messages::takeShown();
    return 0;
}
