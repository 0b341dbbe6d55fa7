/*
 * Converts property lists between their binary and XML forms through libplist. For binary input,
 * BinaryShape first follows the trailer, the offset table and the object references in the raw
 * bytes, and libplist parses them only if that walk succeeds; XML input goes straight to convert.
 * Both directions share convert, which owns the parsed tree and the output buffer until the result
 * is copied into a QByteArray. Every refusal or failure comes back as an empty optional.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "plist/plist.h"
#include "plist/plistdict.h"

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
    // Gives a libplist reader the address to fill. Filling it a second time would leak the first
    // tree, so one Node serves one parse.
    plist_t *out() { return &m_node; }
    plist_t get() const { return m_node; }

private:
    plist_t m_node = nullptr;
};

// The deepest nesting and the most nodes a binary list may expand to. libplist
// reads nesting by recursion and expands shared objects into copies, so a
// small hostile file could exhaust its stack or the memory, or stall the
// start-up; such a file is refused before libplist sees it. A list may
// expand to its own objects plus a bounded number of copies of shared ones.
constexpr int kMaxHeight = plistDict::maxDepth + 2;
constexpr quint64 kMaxSharedCopies = 100'000;

// Keeps a bare pointer into the caller's bytes, which must outlive it unchanged. safe() sets the
// widths and limits that the private methods rely on.
class BinaryShape final
{
public:
    explicit BinaryShape(const QByteArray &bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData())),
          m_size(static_cast<quint64>(bytes.size()))
    {
    }

    bool safe()
    {
        // An 8-byte header and a 32-byte trailer are the least a list can have; the test also
        // keeps the subtraction below from wrapping.
        if (m_size < 8 + 32)
            return false;
        const quint64 t = m_size - 32;
        m_offsetSize = m_data[t + 6];
        m_refSize = m_data[t + 7];
        quint64 objects = 0;
        quint64 top = 0;
        // Widths of 1 to 8 bytes fit a quint64, and a zero width would divide by zero further
        // down.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 ||
            !read(t + 8, 8, &objects) || !read(t + 16, 8, &top) || !read(t + 24, 8, &m_table))
            return false;
        // Dividing avoids an overflowing product: 100 bytes of table with 2-byte offsets hold at
        // most 50 objects. Bounding the count by the file size also bounds the vectors that walk
        // allocates.
        if (objects == 0 || objects > m_size || top >= objects || m_table > t ||
            (t - m_table) / m_offsetSize < objects)
            return false;
        m_objects = objects;
        m_maxNodes = objects + kMaxSharedCopies;
        return walk(top);
    }

private:
    bool read(quint64 pos, quint64 n, quint64 *out) const
    {
        // Written as a subtraction because pos + n could wrap for a huge pos.
        if (n > 8 || pos > m_size || m_size - pos < n)
            return false;
        quint64 v = 0;
        // Numbers are big-endian: the bytes 1 and 2 give 1 * 256 + 2 = 258.
        for (quint64 i = 0; i < n; ++i)
            v = (v << 8) | m_data[pos + i];
        *out = v;
        return true;
    }

    // The objects a container refers to; false when the object is damaged.
    bool children(quint64 object, std::vector<quint64> *out) const
    {
        out->clear();
        quint64 offset = 0;
        // Objects lie before the offset table, so an offset at or past it is damage.
        if (!read(m_table + object * m_offsetSize, m_offsetSize, &offset) || offset >= m_table)
            return false;
        const unsigned marker = m_data[offset];
        const unsigned type = marker >> 4;
        // Arrays, sets and dicts hold references; any other object is a leaf.
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        quint64 count = marker & 0xF;
        quint64 pos = offset + 1;
        // A low nibble of 15 means that the count follows as an integer object whose own low
        // nibble is the power of two of its width: 0x11 announces 2 bytes.
        if (count == 0xF) {
            if (pos >= m_size || (m_data[pos] >> 4) != 1)
                return false;
            const quint64 n = quint64(1) << (m_data[pos] & 0xF);
            if (!read(pos + 1, n, &count))
                return false;
            pos += 1 + n;
        }
        // A dict lists its key references and then its values: 3 entries make 6 references.
        const quint64 refs = type == 0xD ? count * 2 : count;
        if (count > m_size || pos > m_size || (m_size - pos) / m_refSize < refs)
            return false;
        out->reserve(refs);
        for (quint64 i = 0; i < refs; ++i) {
            quint64 ref = 0;
            // The result needs no check, as the size test above covers all the references.
            read(pos + i * m_refSize, m_refSize, &ref);
            if (ref >= m_objects)
                return false;
            out->push_back(ref);
        }
        return true;
    }

    // Depth-first, without recursion, remembering each object's height and
    // expanded size; a cycle is refused.
    bool walk(quint64 top)
    {
        struct Frame
        {
            quint64 object;
            std::vector<quint64> refs;
            std::size_t next = 0;
            int height = 1;
            quint64 nodes = 1;
        };
        enum : unsigned char { Unseen, Open, Done };
        std::vector<unsigned char> state(m_objects, Unseen);
        std::vector<int> height(m_objects, 0);
        std::vector<quint64> nodes(m_objects, 0);
        std::vector<Frame> stack;
        stack.push_back({top, {}});
        state[top] = Open;
        if (!children(top, &stack.back().refs))
            return false;
        while (!stack.empty()) {
            Frame &f = stack.back();
            if (f.next < f.refs.size()) {
                const quint64 ref = f.refs[f.next++];
                // An Open object is on the current path, so meeting it again closes a cycle.
                if (state[ref] == Open)
                    return false;
                // A shared object is walked once but counted at each reference: one of 5 nodes
                // referred to 3 times adds 15.
                if (state[ref] == Done) {
                    f.height = std::max(f.height, height[ref] + 1);
                    f.nodes += nodes[ref];
                    if (f.height > kMaxHeight || f.nodes > m_maxNodes)
                        return false;
                    continue;
                }
                if (static_cast<int>(stack.size()) >= kMaxHeight)
                    return false;
                state[ref] = Open;
                Frame child{ref, {}};
                if (!children(ref, &child.refs))
                    return false;
                stack.push_back(std::move(child));
                continue;
            }
            // All references are finished, so the height and node totals are final and can be
            // reused.
            state[f.object] = Done;
            height[f.object] = f.height;
            nodes[f.object] = f.nodes;
            stack.pop_back();
            if (!stack.empty()) {
                Frame &parent = stack.back();
                // next moved on when the child was entered, so its reference is one slot back.
                const quint64 done = parent.refs[parent.next - 1];
                parent.height = std::max(parent.height, height[done] + 1);
                parent.nodes += nodes[done];
                if (parent.height > kMaxHeight || parent.nodes > m_maxNodes)
                    return false;
            }
        }
        return true;
    }

    const unsigned char *m_data;
    quint64 m_size;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_table = 0;
    quint64 m_objects = 0;
    quint64 m_maxNodes = 0;
};

bool fitsLength(const QByteArray &bytes)
{
    // libplist takes 32-bit lengths; a larger size would be cut short by the cast in convert.
    return !bytes.isEmpty() &&
           static_cast<quint64>(bytes.size()) <= std::numeric_limits<std::uint32_t>::max();
}

// Parses with one libplist reader and writes with one of its writers.
template <typename Read, typename Write, typename Free>
std::optional<QByteArray> convert(const QByteArray &input, Read read, Write write, Free release)
{
    if (!fitsLength(input))
        return std::nullopt;
    Node node;
    read(input.constData(), static_cast<std::uint32_t>(input.size()), node.out());
    if (!node.get())
        return std::nullopt;
    char *output = nullptr;
    std::uint32_t length = 0;
    write(node.get(), &output, &length);
    if (!output)
        return std::nullopt;
    // The bytes are copied, so the buffer can be released at once.
    QByteArray out(output, static_cast<qsizetype>(length));
    release(output);
    return out;
}

} // namespace

std::optional<QByteArray> plist::binaryToXml(const QByteArray &binary)
{
    if (!BinaryShape(binary).safe())
        return std::nullopt;
    return convert(binary, plist_from_bin, plist_to_xml, plist_to_xml_free);
}

std::optional<QByteArray> plist::xmlToBinary(const QByteArray &xml)
{
    return convert(xml, plist_from_xml, plist_to_bin, plist_to_bin_free);
}

} // namespace velk
