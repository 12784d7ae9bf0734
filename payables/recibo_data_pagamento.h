// The payment-date dialog of the payment receipts ("Informe a data"), the
// holder of the receipt queries, and the date rule of those queries: a date
// from 01/01/1970 to today + 3650 days is the receipts' payment date; any
// other (or none) means no date, and the receipts are then issued with
// today's date.
//
// The selected titles reach every query as key list 0 of KEPRA.CLAUSULA_IN,
// filled by the payable-title list; the queries read it themselves, so no
// key is ever written into SQL text.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"

#include <QDate>
#include <QImage>

#include <memory>
#include <optional>


namespace kf::forms {
class TcxDateEdit;
}

namespace kf::payables {

// The date the receipt queries receive for the date typed (nullopt: no date).
std::optional<QDate> dataDoRecibo(const QDate& digitada, const QDate& hoje);

class TF_Titulo_Pagar_DataPagamento : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* owner = nullptr);

    ~TF_Titulo_Pagar_DataPagamento() override;

    // dd/mm/aaaa; empty until a date is given.
    forms::TcxDateEdit* data_pagamento = nullptr;

    // The date typed (invalid when empty).
    QDate Data() const;
    // Puts a date into the edit (an invalid one empties it).
    void SetData(const QDate& data);
    // "Informe uma data válida !" and stays open when no date is typed.
    void B_OKClick(QObject* Sender) override;

    // "N" from creation on; the queries receive it as lista_valor_liquidado.
    QString v_lista_valor_liquidado = QStringLiteral("N");
    // The running total, in cents, of the receipt printed by layouts C and D.
    qint64 v_valor_titulo = 0;

    db::Query* Q_Empresa_Report = nullptr;
    db::Query* Q_Firma = nullptr;
    db::Query* Q_Recibo = nullptr;
    db::Query* Q_Pagamento = nullptr;
    db::Query* Q_FormaPagamento = nullptr;
    db::Query* Q_HistoricoPagamento = nullptr;
    db::Query* Q_Recibo_layoutA = nullptr;

    // The company of the receipts' header, into Q_Empresa_Report and Q_Firma.
    void AbreEmpresa(qint64 codigoEmpresa);
    // Q_Recibo with the date rule applied to the edit's date.
    void AbreRecibo(const QDate& hoje);
    // Q_Pagamento / Q_FormaPagamento for Q_Recibo's current payee.
    void AbrePagamento();
    void AbreFormaPagamento();
    // The payments of that payee on the receipt date (layouts C and D).
    void AbreHistorico(const QDate& data);
    // Every counted payment of a title, whatever its date.
    int QuantidadeBaixas(qint64 titulo);
    // The latest counted payment date of a title (invalid when none).
    QDate UltimoPagamento(qint64 titulo);
    // The date the receipts were opened for (nullopt: none).
    std::optional<QDate> DataDoRecibo() const { return data_; }
    // The current company's logo, read once per dialog (null when none).
    QImage Logotipo();

private:
    void abreDoPagador(db::Query& q);
    bool logoLido_ = false;
    QImage logo_;
    std::unique_ptr<db::Query> consultas_[7];
    std::optional<QDate> data_;
};

} // namespace kf::payables
