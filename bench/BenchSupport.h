#pragma once

#include "data/Messages.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <vector>

// Medians and spread of repeated measurements.
struct Sample
{
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const;
    double min() const;
    double max() const;
    // (max - min) / median, in percent.
    double spreadPercent() const;
};

// "name: median 123.4 unit (n=5, min … max, spread 3.2%)"
void report(const QString &name, const Sample &s, const QString &unit);
// The line the goal script reads: "RATIO <name> <value> goal <op> <threshold>".
void ratio(const QString &name, double value, const QString &op, double threshold);
// Free text for the reader.
void note(const QString &text);

// Answers every question Yes, counts the statements the activity log receives and keeps the
// errors, so that a benchmark notices a failure instead of timing it.
class BenchMessages : public IMessageService
{
public:
    BenchMessages();
    ~BenchMessages() override;
    void showInfo(const QString &) override {}
    void showError(const QString &message) override { errors << message; }
    bool askYesNo(const QString &) override { return true; }
    Answer askYesNoCancel(const QString &) override { return Answer::Yes; }
    void showStatus(const QString &) override {}
    void logLine(const QString &line) override
    {
        ++logLines;
        if (line.contains(u"tekrar deneniyor"))
            ++retries; // a lock conflict with another desktop, tried again
        if (keepLines)
            lines << line;
    }

    QStringList errors;
    qint64 logLines = 0;
    qint64 retries = 0;
    bool keepLines = false;
    QStringList lines;

private:
    IMessageService *m_previous = nullptr;
};

// Resident memory of this process, in bytes: now, and the peak since resetPeak().
qint64 residentBytes();
qint64 peakResidentBytes();
void resetPeak();

double seconds(const QElapsedTimer &t);
