// The bar-code field grid of the payment-modality window: the fields a
// bar-code layout fills (V_CONFIG_BOLETO of the row's type and layout kind),
// each with its caption and the row's current value, edited on the boleto
// sub-tab and copied back into the row. `Q_Grid` is a query over DUAL, one
// select per field joined by " UNION ALL ", whose values are all bound; it
// has cached updates and no update object, so nothing of it is ever written.
//
// Decisions a reader might question:
// - The grid of every bank tab is a control grid (`TDBCtrlGrid`): per field a
//   read-only caption and an editable value. Leaving a value edit writes it
//   into Q_Grid and copies that field back into the row, as the exit of the
//   grid's value edit does.
// - A layout without fields leaves Q_Grid closed with its previous text.
#pragma once

#include "core/db/query.h"
#include "payables/codigo_barras_boleto.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;

namespace kf::db {
class Dataset;
class Field;
}

namespace kf::payables {

// One field of the grid's layout.
struct CampoGrade {
    QString descricao;  // DESCRICAO
    QString nomeCampo;  // NOME_CAMPO
};

// The grid's layout query, parameters Id_Tipo_CodBar and Tipo.
QString SqlCamposGrade();
std::vector<CampoGrade> LeCamposGrade(qint64 idTipoCodbar, TipoLeiaute tipo);

// The one-row template of the grid (SQL_Boleto), with its three placeholders.
QString SqlBoleto();
// The grid's text for `campos` rows: the template once per row, the
// placeholders replaced by the row's parameter names (:D1, :V1, :N1 ...).
QString SqlGrade(int campos);

// A column's value as the grid shows it: a number "0.##", other kinds as
// text, a single blank when empty.
QString ValorNaGrade(const db::Field& campo);

class GradeCamposBoleto {
public:
    GradeCamposBoleto();
    db::Query Q_Grid;

    // Rebuilds Q_Grid from the layout of the row's ID_TIPO_CODBAR and the
    // kind; nothing when the row has no type; Q_Grid stays as it was when
    // the layout has no field.
    void Monta(db::Dataset& linha, TipoLeiaute tipo);
    // Copies grid values into the row (every grid row, else the current one),
    // only while the row is being edited or inserted.
    void SetaValorCampoBoleto(db::Dataset& linha, bool todosCampos);
    void Fecha() { Q_Grid.Close(); }
};

// The control grid on Q_Grid: one caption and one value edit per grid row.
// `aoSair` runs when a value edit is left, with the grid row (from 0) and
// its text.
class TDBCtrlGrid : public QWidget {
public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);
    void Mostra(db::Query* grade);
    std::function<void(int linha, const QString& valor)> aoSair;
    // The value edit of the field named `nomeCampo` (null when none).
    QLineEdit* valor(const QString& nomeCampo) const;
};

} // namespace kf::payables
