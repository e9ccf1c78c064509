/*
 * Reads the bytes of an upload from memory or from disk, as chosen by the factory at the end. The
 * disk reader opens its file on first need, so open() is optional, and a read after close() opens
 * the file again.
 */
#include "data/messages/uploads/platform_chunk_reader.h"

// With 10 bytes, offset 8 and length 5, the end is cut from 13 to 10 and two bytes come back.
QCoro::Task<QByteArray> MemoryChunkReader::read(qint64 offset, qint64 length) {
    if (offset < 0 || length <= 0 || offset >= m_bytes.size()) co_return QByteArray();
    const qint64 end = std::min(offset + length, qint64(m_bytes.size()));
    // The whole buffer is shared as it is; a part is copied, since a view would outlive the
    // buffer inside a failed request's error.
    if (offset == 0 && end == m_bytes.size()) {
        // A copy (sharing the data): co_return moves from a member named in it.
        QByteArray whole = m_bytes;
        co_return whole;
    }
    co_return m_bytes.mid(offset, end - offset);
}

void IoChunkReader::openFile() {
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::ReadOnly))
        throw UploadFileError("Cannot open " + m_path.toStdString() + ": " +
                              file->errorString().toStdString());
    // Stored only after a successful open, so a non-null m_file means an open file.
    m_file = std::move(file);
}

QCoro::Task<> IoChunkReader::open() {
    openFile();
    co_return;
}

QCoro::Task<qint64> IoChunkReader::length() {
    if (!m_file) openFile();
    // The size is asked of the file at each call, not remembered, so TusUpload::run can notice a
    // change.
    co_return m_file->size();
}

QCoro::Task<QByteArray> IoChunkReader::read(qint64 offset, qint64 length) {
    if (!m_file) openFile();
    if (offset < 0 || length <= 0) co_return QByteArray();
    if (!m_file->seek(offset))
        throw UploadFileError("Cannot seek in " + m_path.toStdString() + ": " +
                              m_file->errorString().toStdString());
    QByteArray chunk = m_file->read(length);
    // An empty result alone may just be the end of the file; the error state tells a failed read
    // apart.
    if (chunk.isNull() && m_file->error() != QFileDevice::NoError)
        throw UploadFileError("Cannot read " + m_path.toStdString() + ": " +
                              m_file->errorString().toStdString());
    co_return chunk;
}

QCoro::Task<> IoChunkReader::close() {
    if (m_file) m_file->close();
    m_file.reset();
    co_return;
}

std::unique_ptr<PlatformChunkReader> createPlatformChunkReader(
    const UploadFileRequestDto& request) {
    const PickedFile& file = request.file;
    // An empty byte array counts as absent, so the path still gets its chance.
    if (file.bytes && !file.bytes->isEmpty())
        return std::make_unique<MemoryChunkReader>(*file.bytes);
    if (file.path && !file.path->isEmpty()) return std::make_unique<IoChunkReader>(*file.path);
    throw UploadStateError("PlatformChunkReader: neither bytes nor path provided");
}
