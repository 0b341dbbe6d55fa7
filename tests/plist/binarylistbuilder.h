#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace velktest {

// A binary property list built object by object: each object is its bytes,
// references are 4-byte object numbers. One object may be referred to many
// times, as no ordinary writer would do.
class BinaryBuilder
{
public:
    quint32 add(const QByteArray &object)
    {
        m_objects.append(object);
        return static_cast<quint32>(m_objects.size() - 1);
    }
    static QByteArray ref(quint32 object)
    {
        QByteArray out(4, '\0');
        qToBigEndian(object, out.data());
        return out;
    }
    // An object's type marker with its count; from 15 on the count follows
    // as a 4-byte integer.
    static QByteArray marker(int type, quint32 count)
    {
        if (count < 15)
            return QByteArray(1, static_cast<char>(type << 4 | static_cast<int>(count)));
        QByteArray out(2, '\0');
        out[0] = static_cast<char>(type << 4 | 0xF);
        out[1] = 0x12;
        return out + ref(count);
    }
    // An array of count references to one object.
    quint32 repeated(quint32 object, quint32 count)
    {
        QByteArray array = marker(0xA, count);
        const QByteArray one = ref(object);
        array.reserve(array.size() + one.size() * count);
        for (quint32 i = 0; i < count; ++i)
            array += one;
        return add(array);
    }
    QByteArray build(quint32 top) const
    {
        QByteArray out("bplist00");
        QByteArray table;
        for (const QByteArray &o : m_objects) {
            table += ref(static_cast<quint32>(out.size()));
            out += o;
        }
        const quint64 tableOffset = static_cast<quint64>(out.size());
        out += table;
        QByteArray trailer(32, '\0');
        trailer[6] = 4;
        trailer[7] = 4;
        qToBigEndian(static_cast<quint64>(m_objects.size()), trailer.data() + 8);
        qToBigEndian(static_cast<quint64>(top), trailer.data() + 16);
        qToBigEndian(tableOffset, trailer.data() + 24);
        return out + trailer;
    }

private:
    QList<QByteArray> m_objects;
};

// A settings list whose top dict holds, under "list", an array that refers
// count times to one dict of one string entry: a file of a few bytes per
// element that expands to three nodes per element.
inline QByteArray repeatedDict(quint32 count)
{
    BinaryBuilder b;
    const quint32 key = b.add(QByteArray("\x51k", 2));
    const quint32 value = b.add(QByteArray("\x55value", 6));
    const quint32 dict =
        b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(key) + BinaryBuilder::ref(value));
    const quint32 array = b.repeated(dict, count);
    const quint32 name = b.add(QByteArray("\x54list", 5));
    return b.build(
        b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(name) + BinaryBuilder::ref(array)));
}

} // namespace velktest
