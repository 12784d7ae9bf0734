// The payment-date dialog of the payment receipts (see the header).
#include "payables/recibo_data_pagamento.h"

#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"
#include "payables/recibo_consultas.h"

#include <QCoreApplication>
#include <QFormLayout>

namespace kf::payables {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("ReciboPagar", texto); }

// Later dates are typing errors: ten years ahead at most.
constexpr int kDiasAFrente = 3650;

} // namespace


std::optional<QDate> dataDoRecibo(const QDate& digitada, const QDate& hoje)
{
    // Both ends of the range are accepted. With today at 10/03/2025 the last accepted date is
    // 08/03/2035, not 10/03/2035, because the limit counts 3650 days and ignores the two leap days
    // in between.
    if (!digitada.isValid() || digitada < QDate(1970, 1, 1) || digitada > hoje.addDays(kDiasAFrente))
        return std::nullopt;
    return digitada;
}

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(tr("Informe a data"));
    auto* layout = new QFormLayout(ClientArea());
    data_pagamento = new forms::TcxDateEdit(ClientArea());
    data_pagamento->setObjectName(QStringLiteral("data_pagamento"));
    layout->addRow(tr("Data Pagamento"), data_pagamento);

    // The two arrays are paired by position: statement i goes into the query whose member pointer
    // is at i. A new query needs an entry at the same place in both, a larger loop bound and a
    // larger consultas_.
    const char* const textos[] = {kSqlEmpresaReport, kSqlFirma, kSqlRecibo, kSqlPagamento,
                                  kSqlFormaPagamento, kSqlHistoricoPagamento, kSqlReciboLayoutA};
    db::Query** consultas[] = {&Q_Empresa_Report, &Q_Firma, &Q_Recibo, &Q_Pagamento,
                               &Q_FormaPagamento, &Q_HistoricoPagamento, &Q_Recibo_layoutA};
    for (int i = 0; i < 7; ++i) {
        // consultas_ owns the queries. The public Q_ members are plain pointers to them, valid as
        // long as the dialog lives.
        consultas_[i] = std::make_unique<db::Query>();
        consultas_[i]->SetSQLText(QString::fromUtf8(textos[i]));
        *consultas[i] = consultas_[i].get();
    }
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

QDate TF_Titulo_Pagar_DataPagamento::Data() const { return data_pagamento->Date(); }

void TF_Titulo_Pagar_DataPagamento::SetData(const QDate& data) { data_pagamento->SetDate(data); }

namespace {

// The parameter is typed as a date even when it is cleared, so "no date" reaches the statement as
// a null date.
void defineData(db::Query& q, const std::optional<QDate>& data)
{
    db::Param& p = q.ParamByName(QStringLiteral("DATA"));
    p.SetDataType(db::FieldType::Date);
    if (data)
        p.SetAsDate(*data);
    else
        p.Clear();
}

} // namespace

void TF_Titulo_Pagar_DataPagamento::AbreEmpresa(qint64 codigoEmpresa)
{
    for (db::Query* q : {Q_Empresa_Report, Q_Firma}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(codigoEmpresa);
        q->Open();
    }
}

// Has to run before AbrePagamento, AbreFormaPagamento and AbreHistorico, which read the payee from
// Q_Recibo's current row. The date is kept in data_, so editing the field afterwards does not
// change DataDoRecibo until the next call.
void TF_Titulo_Pagar_DataPagamento::AbreRecibo(const QDate& hoje)
{
    data_ = dataDoRecibo(Data(), hoje);
    Q_Recibo->Close();
    defineData(*Q_Recibo, data_);
    Q_Recibo->ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO")).SetAsString(v_lista_valor_liquidado);
    Q_Recibo->Open();
}

// Reads the payee at the moment of the call, so it must be repeated whenever Q_Recibo moves to
// another row.
void TF_Titulo_Pagar_DataPagamento::abreDoPagador(db::Query& q)
{
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    q.ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO")).SetAsString(v_lista_valor_liquidado);
    q.Open();
}

void TF_Titulo_Pagar_DataPagamento::AbrePagamento() { abreDoPagador(*Q_Pagamento); }

void TF_Titulo_Pagar_DataPagamento::AbreFormaPagamento() { abreDoPagador(*Q_FormaPagamento); }

void TF_Titulo_Pagar_DataPagamento::AbreHistorico(const QDate& data)
{
    Q_HistoricoPagamento->Close();
    // An invalid date is turned into nullopt here, which defineData sends as null.
    defineData(*Q_HistoricoPagamento, data.isValid() ? std::optional<QDate>(data) : std::nullopt);
    Q_HistoricoPagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))
        .SetValue(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    Q_HistoricoPagamento->Open();
}

int TF_Titulo_Pagar_DataPagamento::QuantidadeBaixas(qint64 titulo)
{
    // A local query leaves the dialog's open queries and their current rows untouched, so this can
    // be called while Q_HistoricoPagamento is being read.
    db::Query q;
    q.SetSQLText(QString::fromUtf8(kSqlQuantidadeBaixas));
    q.ParamByName(QStringLiteral("CHAVE")).SetValue(titulo);
    q.Open();
    return q.FieldByName(QStringLiteral("QTD_BAIXAS")).AsInteger();
}

QImage TF_Titulo_Pagar_DataPagamento::Logotipo()
{
    if (!logoLido_) {
        // Marked before the attempt, so a logo that fails to load is not tried again for every
        // copy printed.
        logoLido_ = true;
        // A missing or unreadable logo leaves the receipts without one.
        try {
            logo_ = LogotipoEmpresa().value_or(QImage());
        } catch (const std::exception&) {
            logo_ = QImage();
        }
    }
    return logo_;
}

QDate TF_Titulo_Pagar_DataPagamento::UltimoPagamento(qint64 titulo)
{
    db::Query q;
    q.SetSQLText(QString::fromUtf8(kSqlUltimoPagamento));
    q.ParamByName(QStringLiteral("CHAVE")).SetValue(titulo);
    q.Open();
    const db::Field& f = q.FieldByName(QStringLiteral("ULTIMO"));
    // A null ULTIMO means there is no payment to report and becomes an invalid QDate.
    return f.IsNull() ? QDate() : f.AsDate();
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick(QObject* Sender)
{
    // Checks only that a date was typed. The range rule is applied later by AbreRecibo: 01/01/1900
    // closes the dialog with OK, and the receipts are then opened with no date.
    if (!Data().isValid()) {
        MessageDlg(tr("Informe uma data válida !"), MsgType::Error, mbOK);
        data_pagamento->setFocus();
        return;
    }
    SetModalResult(mrOk);
    TFilter::B_OKClick(Sender);
}

} // namespace kf::payables
