#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

#include "data/messages/data_sources/messages_request_dtos.h"

// A resumable upload that cannot go on: no upload address, an address on another origin, a
// file that changed size, no matching attachment.
class UploadStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An Upload-Offset header that is no decimal integer within the file.
class UploadFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that can no longer be opened or read.
class UploadFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Random access to the bytes being uploaded, so a large file is read one chunk at a time.
class PlatformChunkReader {
public:
    virtual ~PlatformChunkReader() = default;

    virtual QCoro::Task<> open() = 0;
    virtual QCoro::Task<qint64> length() = 0;
    // Up to `length` bytes from `offset`; empty outside the data.
    virtual QCoro::Task<QByteArray> read(qint64 offset, qint64 length) = 0;
    virtual QCoro::Task<> close() = 0;
};

class MemoryChunkReader : public PlatformChunkReader {
public:
    explicit MemoryChunkReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QCoro::Task<> open() override { co_return; }
    QCoro::Task<qint64> length() override { co_return m_bytes.size(); }
    QCoro::Task<QByteArray> read(qint64 offset, qint64 length) override;
    QCoro::Task<> close() override { co_return; }

private:
    QByteArray m_bytes;
};

class IoChunkReader : public PlatformChunkReader {
public:
    explicit IoChunkReader(QString path) : m_path(std::move(path)) {}

    QCoro::Task<> open() override;
    QCoro::Task<qint64> length() override;
    QCoro::Task<QByteArray> read(qint64 offset, qint64 length) override;
    QCoro::Task<> close() override;

private:
    void openFile();

    QString m_path;
    std::unique_ptr<QFile> m_file;
};

// Bytes in memory when there are any, else the file at the path. Throws UploadStateError when
// the picked file has neither.
std::unique_ptr<PlatformChunkReader> createPlatformChunkReader(const UploadFileRequestDto& request);
