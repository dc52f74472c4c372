#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

// An open file read straight through its descriptor, which it closes: the
// mission scan opens hundreds of files for a few bytes each. Given a head
// buffer, it keeps there the first `headLimit` bytes it delivers.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd, std::vector<char>* head = nullptr, int headLimit = 0);
    ~DescriptorDevice() override;
    DescriptorDevice(const DescriptorDevice&) = delete;
    DescriptorDevice& operator=(const DescriptorDevice&) = delete;

    bool isSequential() const override { return true; }

    // The first bytes delivered so far, at most `headLimit` (not copied:
    // valid while the head buffer is not changed).
    QByteArray head() const;
    // Whether the file has ended or the head is full: the head grows no more.
    bool headComplete() const { return m_ended || headSize() >= m_headLimit; }

    // Reads on until the head is complete; FileError naming `what` when the
    // file cannot be read.
    void completeHead(const QString& what);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int headSize() const { return m_head ? static_cast<int>(m_head->size()) : 0; }
    void keep(const char* data, qint64 count);

    int m_fd;
    std::vector<char>* m_head;
    int m_headLimit;
    bool m_ended = false;
};
