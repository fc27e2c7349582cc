#pragma once

#include "app/records.h"
#include "modbus/registerformat.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <bitset>

// The register grid of a manual write: a header row and 100 rows of address
// and value, of which the first `valueCount` are in use. The grid always has
// 101 rows so the view never re-lays itself out while the engineer types.
//
// The grid never holds more than 100 rows in use nor an address outside the
// Modbus range 0..65535: counts are clamped to what fits, and a start address
// that would push a row past 65535 is refused (the grid stays as it was).
//
// Registers are shown and typed in a display format (role valueText): a
// value of several registers is one cell spanning their rows (role rowSpan).
// A read of the grid's table fills it, except the cells typed since the last
// write (role edited), so a cyclic read does not undo them.
class TableModbus : public QAbstractTableModel
{
    Q_OBJECT
    // A name of formatNames; other names are ignored.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    Q_PROPERTY(QStringList formatNames READ formatNames CONSTANT)
    // Addresses as conventional references (00001 coils, 40001 holding
    // registers) instead of 0-based protocol addresses.
    Q_PROPERTY(bool referenceAddresses READ referenceAddresses WRITE setReferenceAddresses NOTIFY
                   referenceAddressesChanged)
public:
    enum Roles {
        TextDisplayRole = Qt::DisplayRole,
        ColorBackgroundRole = Qt::BackgroundRole,
        HideTextRole = Qt::UserRole + 1,
        HideCheckBoxRole,
        HideTextInputRole,
        HideRectRole,
        // Qt::UserRole + 5 is left without a name: views never ask for it.
        Col1Role = Qt::UserRole + 6,
        ValueCheckRole,
        ValueSpinRole,
        ValueTextRole,
        RowSpanRole,
        EditedRole
    };

    // Positions of the function-code chooser of the Modbus window.
    enum HeaderChoice { COILS_CHOICE = 0, HOLDING_REGISTERS_CHOICE = 3 };

    static constexpr int kGridRows = dataModel_t::kSize;
    static constexpr int kMaxValueCount = kGridRows - 1;
    static constexpr int kMaxAddress = 65535;

    explicit TableModbus(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setHeader(int chooserIndex);
    Q_INVOKABLE void setAddress(int start);
    // Changing the number of values clears every entered value.
    Q_INVOKABLE void setValueReg(int count);
    Q_INVOKABLE dataModel_t getData() const;
    Q_INVOKABLE void resetTable();
    // A table of the data frame: when it is a raw read of the grid's table,
    // its values go into the rows of their addresses and true is returned.
    Q_INVOKABLE bool takeRead(const QVector<QVariantList> &rows);
    // The grid's values went to the device: reads fill every cell again.
    Q_INVOKABLE void markWritten();

    int valueCount() const;
    QString displayFormat() const;
    void setDisplayFormat(const QString &name);
    static QStringList formatNames();
    bool referenceAddresses() const;
    void setReferenceAddresses(bool references);

signals:
    void sendDataChanged(int index, QVariant data);
    // A console line in the warning form: typed text refused, naming the
    // cell and what it takes.
    void warning(const QString &line);
    void displayFormatChanged(const QString &name);
    void referenceAddressesChanged(bool references);

private:
    void clearValues(QVariant header);
    void fillAddresses();
    bool isValueCell(int row, int column) const;
    int tableFunCode() const;
    QString addressText(int row) const;
    int spanOf(int row) const;
    QString valueTextOf(int row) const;
    bool setValueText(int row, const QString &text);
    void valuesChanged(int first, int last, const QVector<int> &roles = {});

    std::array<QVariant, kGridRows> addressColumn_;
    std::array<QVariant, kGridRows> valueColumn_;
    bool coilMode_ = true;
    bool registerMode_ = false;
    int startAddress_ = 0;
    int valueCount_ = 5;
    RegisterFormat format_;
    bool references_ = false;
    std::bitset<kGridRows> edited_;
};
