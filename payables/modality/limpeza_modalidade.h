// `LimpaCamposModalidade` of the Banrisul, Safra, Sofisa and SICOOB tabs: on
// a new modality row, empties what does not belong to the chosen modality and
// writes the defaults the remittance needs. The four banks share one frame;
// what differs (the modality lists, Safra's and Banrisul's particulars) is a
// row of one table.
//
// Decisions a reader might question:
// - A list test is membership among the listed codes, never "occurs inside
//   the listed text": "1" or "0" must not match "01, 03".
// - The step writes columns through `ColunasModalidade` and returns what the
//   window does to its controls, so it is tested without a window; the
//   window applies the effects to the tab's controls by object name.
// - An edited (stored) row is never touched: changing its modality changes
//   only the tab's layout.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace kf::db {
class Dataset;
}

namespace kf::payables::modality {

// A modality row read and written by column name.
class ColunasModalidade {
public:
    virtual ~ColunasModalidade() = default;
    virtual QVariant Valor(const QString& coluna) const = 0;
    virtual void Escreve(const QString& coluna, const QVariant& valor) = 0;
};

// The window's modality dataset as such a row (a missing column raises).
class ColunasDataset : public ColunasModalidade {
public:
    explicit ColunasDataset(db::Dataset& dataset) : dataset_(dataset) {}
    QVariant Valor(const QString& coluna) const override;
    void Escreve(const QString& coluna, const QVariant& valor) override;

private:
    db::Dataset& dataset_;
};

// The tab's controls the step touches.
struct ControlesLimpeza {
    int banco;
    const char* editCodigoBarra;
    const char* rotuloBancoFornecedor;
    const char* rotuloTipoCodigoBarra;
    const char* grupoCompensacao;  // nullptr: none used
};
// The controls of a bank's tab; nullptr for a bank without the step.
const ControlesLimpeza* ControlesLimpezaDoBanco(int banco);

// What the step needs beside the row.
struct ContextoLimpeza {
    bool inserindo = false;           // the row is new
    int indiceTipoChaveBanrisul = -1;  // ckb_Banrisul_tipo_chave_pix's item (-1 none)
    // A column of the title's supplier (CHAVE_PIX, TIPO_CHAVE); null without one.
    std::function<QVariant(const QString& coluna)> fornecedor;
};

// What the window does to the tab's controls after the step.
struct EfeitosLimpeza {
    std::optional<bool> grupoCompensacaoHabilitado;
    bool limpaEditCodigoBarra = false;
    bool limpaRotulos = false;       // supplier-bank name and bar-code type labels
    bool fechaGrid = false;          // Q_Grid, the layout-field grid
    bool clicaTipoChavePix = false;  // Banrisul: re-run the key-type click
};

// The step for `banco` (41, 422, 637, 756); `vModalidade` is the window's
// V_ModalidadePagamento, read and updated. Other banks: nothing happens.
EfeitosLimpeza LimpaCamposModalidade(int banco, ColunasModalidade& linha, QString& vModalidade,
                                     const ContextoLimpeza& contexto);

// The modality codes a tab's list holds, for the tabs and their tests.
enum class GrupoLimpeza { ContaDocTed, TesteVModalidade, Codificada, Boleto, Tributos, Pix };
QStringList ListaLimpeza(int banco, GrupoLimpeza grupo);

// The title supplier's column, for `ContextoLimpeza::fornecedor`.
QVariant ColunaFornecedor(const QVariant& codigoFornecedor, const QString& coluna);

} // namespace kf::payables::modality
