// The "Anexos" tab of the payable-title detail: the title's attachments
// (Q_TituloPagarAnexos, cached, without the bytes), "&Adiciona", "&Modifica"
// and "E&xclui   ", a click on a file name opening it (AbreAnexo), and the
// dialog TF_Titulo_Pagar_Detalhe_Anexos ("Título Pagar Detalhe Anexos")
// with its file chooser.
//
// Decisions a reader might question:
// - The bytes of a chosen file are written right after the row is applied,
//   inside the dialog's save (its unit of work: an own transaction, or a
//   savepoint of the goods-return wizard's), so a row and its file are
//   stored together or not at all, on both paths.
// - On the goods-return path a removal is applied at once inside the
//   wizard's transaction, so the reopened list shows what is stored.
#pragma once

#include "core/db/query.h"
#include "core/forms/detail_grid.h"
#include "payables/detalhe_abas_pagar.h"

#include <QObject>

#include <functional>

class QToolButton;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBMemo;
class TcxGridDBTableView;
} // namespace kf::forms

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe;
class AbaAnexos;

class TF_Titulo_Pagar_Detalhe_Anexos : public forms::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Anexos(AbaAnexos& aba, QWidget* parent);

    // Full path of the file chosen in this showing (empty: none).
    QString arquivoAnexado;
    forms::TDBEdit* edtArquivo = nullptr;
    forms::TDBMemo* edtDescricao = nullptr;
    QToolButton* B_Anexo = nullptr;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    // The file chooser (B_Anexo, F3 on the file field).
    void B_AnexoClick();

private:
    AbaAnexos& aba_;
};

class AbaAnexos : public AbaDoTitulo {
    Q_OBJECT
public:
    AbaAnexos(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);
    ~AbaAnexos() override;


    std::unique_ptr<db::Query> Q_TituloPagarAnexos;
    db::UpdateSQL UPD_TituloPagarAnexos;
    forms::TDataSource* DS_TituloPagarAnexos = nullptr;
    forms::TcxGridDBTableView* cxGridAnexos = nullptr;
    QToolButton* B_AdicionaAnexos = nullptr;
    QToolButton* B_ModificaAnexos = nullptr;
    QToolButton* B_ExcluiAnexos = nullptr;
    TF_Titulo_Pagar_Detalhe_Anexos* F_Anexos = nullptr;
    // Opens a written file (by default the station's launcher); a test may
    // replace it.
    std::function<bool(const QString&)> Abre;
    // The folder whose private folder receives opened files (empty: the
    // system's temporary folder).
    QString PastaBase;

    void AbreAnexos();
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // The file of the current row written into the private folder and opened.
    QString AbreAnexoAtual();

private:
    void criaControles();
    void habilita();
    void salvaTituloNovo();

};

} // namespace kf::payables
