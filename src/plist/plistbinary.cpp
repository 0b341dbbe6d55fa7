#include "plist/plist.h"

#include <cstdint>
#include <limits>

// libplist's own header, included by its full path (see CMakeLists.txt).
#include "libplistapi.h"

namespace velk {

namespace {

// Owns a libplist node for the length of one conversion.
class Node final
{
public:
    Node() = default;
    ~Node()
    {
        if (m_node)
            plist_free(m_node);
    }
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    plist_t *out() { return &m_node; }
    plist_t get() const { return m_node; }

private:
    plist_t m_node = nullptr;
};

bool fitsLength(const QByteArray &bytes)
{
    return !bytes.isEmpty() &&
           static_cast<quint64>(bytes.size()) <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

std::optional<QByteArray> plist::binaryToXml(const QByteArray &binary)
{
    if (!fitsLength(binary))
        return std::nullopt;
    Node node;
    plist_from_bin(binary.constData(), static_cast<std::uint32_t>(binary.size()), node.out());
    if (!node.get())
        return std::nullopt;
    char *xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return out;
}

std::optional<QByteArray> plist::xmlToBinary(const QByteArray &xml)
{
    if (!fitsLength(xml))
        return std::nullopt;
    Node node;
    plist_from_xml(xml.constData(), static_cast<std::uint32_t>(xml.size()), node.out());
    if (!node.get())
        return std::nullopt;
    char *binary = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node.get(), &binary, &length);
    if (!binary)
        return std::nullopt;
    QByteArray out(binary, static_cast<qsizetype>(length));
    plist_to_bin_free(binary);
    return out;
}

} // namespace velk
