/*
 * Serves sequential reads straight from a descriptor and copies the leading bytes of what it
 * delivers into the caller's head buffer until that is full.
 */
#include "io/descriptorDevice.h"

#include "base/mossfenError.h"

#include "io/systemFile.h"

#include <algorithm>

// Without a head buffer the limit is 0, so keep() never touches the null pointer.
DescriptorDevice::DescriptorDevice(int fd, std::vector<char>* head, int headLimit)
    : m_fd(fd), m_head(head), m_headLimit(head ? headLimit : 0) {
    if (m_head) {
        m_head->clear();
        m_head->reserve(static_cast<size_t>(m_headLimit));
    }
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

DescriptorDevice::~DescriptorDevice() {
    systemFile::close(m_fd);
}

QByteArray DescriptorDevice::head() const {
    return m_head ? QByteArray::fromRawData(m_head->data(), headSize()) : QByteArray();
}

void DescriptorDevice::completeHead(const QString& what) {
    char buffer[4096];
    // Each read() fills the head through readData() and keep(); the local buffer is dropped, so
    // later reads continue after these bytes.
    while (!headComplete()) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), m_headLimit - headSize());
        if (read(buffer, wanted) < 0)
            throw FileError(what, QStringLiteral("read"), errorString());
    }
}

qint64 DescriptorDevice::readData(char* data, qint64 maxSize) {
    qint64 count = 0;
    if (const systemFile::Error error = systemFile::readSome(m_fd, data, maxSize, count)) {
        setErrorString(systemFile::reason(error));
        return -1;
    }
    m_ended = m_ended || count == 0;
    keep(data, count);
    return count;
}

void DescriptorDevice::keep(const char* data, qint64 count) {
    // With a limit of 100 and 90 bytes held, a read of 30 keeps 10.
    const qint64 kept = std::min<qint64>(m_headLimit - headSize(), count);
    if (kept > 0)
        m_head->insert(m_head->end(), data, data + kept);
}
