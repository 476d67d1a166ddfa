/*
 * Sums up repeated measurements and prints them as flushed stdout lines: report lines with median
 * and spread, RATIO lines and free notes. BenchMessages installs itself as the message service for
 * its lifetime and puts the previous one back, so instances must end in the reverse order of their
 * creation. The memory figures come from this process's /proc status file, and resetPeak makes a
 * later peak reading cover only what follows it.
 */
#include "BenchSupport.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

double Sample::median() const
{
    if (values.empty())
        return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the two middle values: {1, 2, 3, 10} gives 2.5, and so a spread of
    // (10 − 1) / 2.5 × 100 = 360%.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Sample::min() const
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Sample::max() const
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Sample::spreadPercent() const
{
    const double m = median();
    return m == 0 ? 0 : (max() - min()) / m * 100.0;
}

static void out(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void report(const QString &name, const Sample &s, const QString &unit)
{
    out(u"  %1: median %2 %3 (n=%4, min %5, max %6, spread %7%)"_s.arg(name)
            .arg(s.median(), 0, 'f', 3)
            .arg(unit)
            .arg(s.values.size())
            .arg(s.min(), 0, 'f', 3)
            .arg(s.max(), 0, 'f', 3)
            .arg(s.spreadPercent(), 0, 'f', 1));
}

void ratio(const QString &name, double value, const QString &op, double threshold)
{
    out(u"RATIO %1 %2 goal %3 %4"_s.arg(name).arg(value, 0, 'f', 2).arg(op).arg(threshold, 0, 'f', 2));
}

void note(const QString &text)
{
    out(u"  "_s + text);
}

BenchMessages::BenchMessages() : m_previous(setMessageService(this)) {}

BenchMessages::~BenchMessages()
{
    setMessageService(m_previous);
}

static qint64 statusField(const char *name)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
            // A line such as "VmRSS:   2048 kB" yields 2048 × 1024 bytes; the result is -1 when
            // the file cannot be opened or the field is absent.
            return parts.value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

qint64 residentBytes()
{
    return statusField("VmRSS");
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM");
}

void resetPeak()
{
    // Writing 5 to clear_refs resets the peak resident size to the current one.
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}
