#pragma once

#include "records.h"

#include <QAbstractTableModel>
#include <array>

// The register grid of a manual write: a header row and 100 rows of address
// and value, of which the first `valueCount` are in use. The grid always has
// 101 rows so the view never re-lays itself out while the engineer types.
//
// The grid never holds more than 100 rows in use nor an address outside the
// Modbus range 0..65535: counts are clamped to what fits, and a start address
// that would push a row past 65535 is refused (the grid stays as it was).
class TableModbus : public QAbstractTableModel
{
    Q_OBJECT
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
        ValueSpinRole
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

    int valueCount() const;

signals:
    void sendDataChanged(int index, QVariant data);

private:
    void clearValues(QVariant header);
    void fillAddresses();
    bool isValueCell(int row, int column) const;

    std::array<QVariant, kGridRows> addressColumn_;
    std::array<QVariant, kGridRows> valueColumn_;
    bool coilMode_ = true;
    bool registerMode_ = false;
    int startAddress_ = 0;
    int valueCount_ = 5;
};
