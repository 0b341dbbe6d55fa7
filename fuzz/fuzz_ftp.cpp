// The maker's FTP server's answers: a directory listing (as the FTP client
// decodes it), then every name in it as the update check and the hotel
// download judge it: update-info version, text or binary transfer, lookup.
#include "fuzzsupport.h"
#include "net/ftplisting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const velk::FTPListing listing = velk::FTPListing::parse(text);
    const velk::FTPListing visible = listing.VisibleFiles();
    if (visible.Count() > listing.Count())
        velkfuzz::fail("more visible entries than entries");
    for (qsizetype i = 0; i < listing.Count(); ++i) {
        const velk::FTPListItem &item = listing.Item(i);
        if (item.Name.isEmpty() || item.Name.contains(u'\r') || item.Name.contains(u'\n'))
            velkfuzz::fail("a listed name is empty or spans lines");
        // The program looks names up in plain ASCII spellings, in either
        // case; a letter whose upper case is two letters ("\u0587") has no
        // such spelling, so only the ASCII letters change case here.
        QString otherCase = item.Name;
        for (QChar &c : otherCase) {
            if (c.unicode() < 128)
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        if (!listing.find(item.Name) || !listing.find(otherCase))
            velkfuzz::fail("a listed name is not found by its own name");
        velk::Version offered;
        if (velk::versionFromUpdateInfoName(item.Name, offered)) {
            velk::Version again;
            if (!velk::Version::parse(offered.toString(), again) || again != offered)
                velkfuzz::fail("an offered version does not read back");
        }
        velk::isTextTransferName(item.Name);
    }
    // A line on its own, as the version check sees a name.
    velk::Version version;
    velk::Version::parse(text, version);
    velk::versionFromUpdateInfoName(text, version);
    velk::FormatBytes(double(size) * 1e3);
    return 0;
}
