#pragma once

#include <QLineEdit>
#include <optional>

// An IPv4 address field: four numbers 0..255 separated by dots. Typing is limited to what
// can still become an address; address() is empty until all four parts are there.
class IpAddressEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget *parent = nullptr);

    std::optional<quint32> address() const;
    void setAddress(quint32 address);
    bool isComplete() const { return address().has_value(); }

    // The address as one signed 32-bit number, as the settings file keeps it
    // (192.168.1.0 is -1062731520).
    static qint32 toStored(quint32 address) { return qint32(address); }
    static quint32 fromStored(qint32 stored) { return quint32(stored); }
    static QString dotted(quint32 address);
    static std::optional<quint32> parse(const QString &text);
};
