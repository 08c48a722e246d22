/*
 * Wraps one writer made by NewSystemFileWriter and forwards each FileWriter call to it unchanged,
 * results included. Whatever the steps build up (target, error text, the written file) lives in
 * that inner writer, so each query answers for the steps it actually took.
 */
#pragma once
// A writer that hands every step to the system's writer: a test's writer
// derives from it and overrides only the steps it watches or changes.

#include "platform/SafeWrite.h"

#include <memory>

class ForwardingWriter : public FileWriter {
public:
    bool begin(const QString &target, const WriteOptions &options) override
    {
        return m_real->begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override { return m_real->write(data, size); }
    bool flush() override { return m_real->flush(); }
    bool sync() override { return m_real->sync(); }
    bool close() override { return m_real->close(); }
    bool replace() override { return m_real->replace(); }
    void discard() override { m_real->discard(); }
    QString errorString() const override { return m_real->errorString(); }
    QString denial(const QString &target) const override { return m_real->denial(target); }
    bool foundOther() const override { return m_real->foundOther(); }
    bool savedMeanwhile() const override { return m_real->savedMeanwhile(); }
    bool unreachable() const override { return m_real->unreachable(); }
    bool unreadToEnd() const override { return m_real->unreadToEnd(); }
    bool locksOut() const override { return m_real->locksOut(); }
    QString notice() const override { return m_real->notice(); }
    // Ownership of the written file passes from the inner writer to the caller untouched.
    std::unique_ptr<HeldFile> takeWritten() override { return m_real->takeWritten(); }

private:
    // Made when the object is constructed and owned by it alone. Being private, a subclass reaches
    // it only by calling the base override of a step.
    std::unique_ptr<FileWriter> m_real = NewSystemFileWriter();
};
