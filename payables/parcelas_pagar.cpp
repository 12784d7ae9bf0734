// Instalments of a payable title (see the header for the decisions).
#include "payables/parcelas_pagar.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "core/forms/tecla_consulta.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"
#include "core/util/string_utils.h"
#include "payables/rateio_regras.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// The columns an instalment takes unchanged from its title.
constexpr const char* kColunasCopiadas[] = {
    "CODIGO_EMPENHO", "CODIGO_FORNECEDOR", "MULTA", "MORA_DIARIA", "DESCONTO", "TIPO_DESCONTO", "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO", "ABATIMENTO", "DESPESAS", "CODIGO_EMPRESA", "CODIGO_INDICE", "NUMERO_TITULO_BANCO",
    "CODIGO_OBJETO_CUSTO", "CODIGO_BANCO", "DESCONTO_DIARIO", "SEQUENCIAL_NOTA_ENTRADA", "JUROS_MULTA", "JUROS_MORA",
    "ID_CONTRATO", "VALOR_JUROS", "OBSERVACAO", "MODALIDADE_PAGAMENTO", "CAMPO_LIVRE", "CODIGO_AGENCIA_FORNECEDOR",
    "DIGITO_AGENCIA_FORNECEDOR", "CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "TIPO_DOCUMENTO", "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA", "FATOR_VENCIMENTO",
    "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO",
};

// Serves the free functions here. Inside the window's methods the name tr finds the static one
// that Q_OBJECT gives the class, so the window's texts are looked up under the class's own
// context, not under this one.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Parcelas", texto); }

// Cents as the decimal text the server reads as a number ("-0.05", "90.50").
QString mensagemDuplicada()
{
    // B_OKClick picks the message icon by the opening words "Operação não permitida", so a
    // rewording or a translation that changes them also turns the warning icon into the error
    // icon.
    return tr("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e "
              "empresa!");
}

// The insert of one instalment; with a forecast the emission date and the
// local company are the window's, else the title's.
QString sqlInsereParcela(bool previsao)
{
    // The copied columns are joined once and the same text goes into both the INSERT list and the
    // SELECT list, so the two cannot drift apart in order. The emission date and local company
    // join it only without a forecast; with one they are bound values, and naming them in both
    // places would repeat a column in the INSERT.
    QStringList colunas;
    for (const char* c : kColunasCopiadas)
        colunas << QString::fromLatin1(c);
    if (!previsao)
        colunas << QStringLiteral("DATA_EMISSAO") << QStringLiteral("CODIGO_EMPRESA_LOCAL");
    const QString lista = colunas.join(QStringLiteral(", "));
    const QString proprias = previsao ? QStringLiteral(", DATA_EMISSAO, CODIGO_EMPRESA_LOCAL") : QString();
    const QString valores = previsao ? QStringLiteral(", :emissao, :local") : QString();
    // One :vencimento fills both due date columns, so a new instalment starts with its original
    // and current due dates equal. %2 and %3 must stay in step: the columns of the first take the
    // values of the second by position.
    return QStringLiteral("INSERT INTO KEPRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO_ORIGINAL, "
                          "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, CODIGO_USUARIO, USUARIO_CRIACAO%2, %1) "
                          "SELECT :nova, :vencimento, :vencimento, :valor, :numero, :origem, :usuario, :criacao%3, %1 "
                          "FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave")
        .arg(lista, proprias, valores);
}

// What a run needs to know of the source title, read from the stored row and not from the window's
// dataset. The species keeps its QVariant so that a null reaches the allocation check as a null.
struct TituloOrigem {
    QString numero;
    QString origem;
    qint64 valorCentavos = 0;
    QVariant especie;
    bool temNota = false;
};

// Raises when the key has no row, so callers can use the result without testing it.
TituloOrigem leTitulo(qint64 chave)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT NUMERO_TITULO, ORIGEM, VALOR, SEQUENCIAL_ESPECIE_TITULO, SEQUENCIAL_NOTA_ENTRADA "
                                "FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.Open();
    if (q.IsEmpty())
        throw Error(tr("Título a pagar %1 não encontrado!").arg(chave));
    // The braces fill TituloOrigem by position: a field added to or moved in the struct must be
    // added or moved here too.
    return {q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
            q.FieldByName(QStringLiteral("ORIGEM")).AsString(),
            q.FieldByName(QStringLiteral("VALOR")).AsCents(),
            q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value(),
            !q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull()};
}

// Another title of the same company, species and supplier has the number.
bool numeroJaExiste(qint64 chave, const QString& numero)
{
    db::Query q;
    // O is the source title and T the candidates, so company, species and supplier come from the
    // stored row and only the number is bound. As SQL equality does not match nulls, a source
    // title without a species finds no duplicate. COUNT(*) gives a row even when nothing matches,
    // hence no test for an empty result.
    q.SetSQLText(QStringLiteral(
        "SELECT COUNT(*) QTDE FROM KEPRA_FIN.TITULO_PAGAR T, KEPRA_FIN.TITULO_PAGAR O "
        "WHERE O.SEQUENCIAL_TITULO_PAGAR = :chave AND T.NUMERO_TITULO = :numero "
        "AND T.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND T.SEQUENCIAL_ESPECIE_TITULO = O.SEQUENCIAL_ESPECIE_TITULO "
        "AND T.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.ParamByName(QStringLiteral("numero")).SetAsString(numero);
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE")).AsInteger() > 0;
}

// The invoice's total less every title of the invoice (those of this run
// included); nothing when the title has no invoice.
std::optional<qint64> restanteDaNota(qint64 chave)
{
    db::Query q;
    // The sum takes in the source title and the instalments already inserted by the run. A title
    // without an invoice makes the subquery null, no group is formed and the result is empty,
    // which is how "no invoice" is told apart from a remainder of 0.
    q.SetSQLText(QStringLiteral(
        "SELECT N.VALOR_TOTAL - NVL(SUM(T.VALOR), 0) RESTANTE FROM KEPRA_MAT.NOTA_ENTRADA N, KEPRA_FIN.TITULO_PAGAR T "
        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA AND N.SEQUENCIAL_NOTA_ENTRADA = "
        "(SELECT SEQUENCIAL_NOTA_ENTRADA FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave) "
        "GROUP BY N.VALOR_TOTAL"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.FieldByName(QStringLiteral("RESTANTE")).AsCents();
}

void insereParcela(const PedidoParcelasPagar& pedido, const ParcelaPagarGerada& parcela, const QString& origem)
{
    // Expects the instalment complete: key, number, due date and final amount. Nothing is worked
    // out here apart from the user's code and name, which come from the database session helpers.
    db::Query q;
    q.SetSQLText(sqlInsereParcela(pedido.previsao));
    q.ParamByName(QStringLiteral("nova")).SetAsInteger(parcela.chave);
    q.ParamByName(QStringLiteral("vencimento")).SetAsDate(parcela.vencimento);
    q.ParamByName(QStringLiteral("valor")).SetAsString(TextoCentavos(parcela.valorCentavos));
    q.ParamByName(QStringLiteral("numero")).SetAsString(parcela.numero);
    q.ParamByName(QStringLiteral("origem")).SetAsString(origem);
    q.ParamByName(QStringLiteral("usuario")).SetAsInteger(CodigoUsuarioBanco());
    q.ParamByName(QStringLiteral("criacao")).SetAsString(UsuarioBanco());
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(pedido.chave);
    // The statement names :emissao and :local only for a forecast, so this condition must match
    // the one in sqlInsereParcela.
    if (pedido.previsao) {
        q.ParamByName(QStringLiteral("emissao")).SetAsDate(pedido.emissao);
        q.ParamByName(QStringLiteral("local")).SetValue(pedido.empresaLocal);
    }
    q.ExecSQL();
}

// The checks that may refuse a run before anything is written.
std::optional<RecusaParcelas> recusaAntesDeGravar(const PedidoParcelasPagar& pedido, const TituloOrigem& titulo)
{
    // With a zero or negative count the loops of GeraParcelasPagar do not run and nothing would be
    // written, so there is nothing to refuse.
    if (pedido.quantidade <= 0)
        return std::nullopt;
    // The allocation is checked first, so its refusal wins over a missing company or date. The
    // true marks it for the window, which then puts a browsing title into edit.
    if (const auto erro = DivergenciaRateio({pedido.chave, titulo.valorCentavos, titulo.especie, pedido.abertoParaEdicao}))
        return RecusaParcelas{*erro, true};
    // Both tests are needed: the window sends the trimmed text of its edit, and a QVariant holding
    // an empty string is not null.
    if (pedido.previsao && (pedido.empresaLocal.isNull() || pedido.empresaLocal.toString().trimmed().isEmpty()))
        return RecusaParcelas{tr("É necessário informar a Empresa Local!  ")};
    if (pedido.previsao && !pedido.emissao.isValid())
        return RecusaParcelas{tr("É necessário informar data de Emissão!  ")};
    return std::nullopt;
}

} // namespace

NumeroParcelaPagar DivideNumeroTitulo(const QString& numeroTitulo)
{
    // Replacing one character by one keeps every position, so the "-" are searched in the copy
    // while prefix and suffix are cut from the original text. "123-2/5" gives primeiro 4, segundo
    // 6, s 5 and e 5: prefix "123", part "2", suffix "5".
    QString formatado = numeroTitulo;
    formatado.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Positions from 1; a missing "-" counts as 0.
    const int primeiro = int(formatado.indexOf(QLatin1Char('-'))) + 1;
    // primeiro counts from 1, so used as an index from 0 it already points just past the first
    // "-", and the search cannot find the same one again.
    const int segundo = primeiro > 0 ? int(formatado.indexOf(QLatin1Char('-'), primeiro)) + 1 : 0;
    const int s = primeiro + 1;
    const int e = segundo - 1;
    NumeroParcelaPagar n;
    if (s - 2 >= 1)
        n.prefixo = numeroTitulo.left(s - 2);
    if (e > 0)
        n.sufixo = numeroTitulo.mid(e + 1, 100);
    // Without a second "-", e is -1 and the part runs to the end of the text. "12-" leaves it
    // empty, so it becomes "1" and the first new instalment is "12-2".
    QString parte = e < s ? formatado.mid(s - 1, 100) : formatado.mid(s - 1, e - s + 1);
    if (parte.isEmpty())
        parte = QStringLiteral("1");
    n.parte = parte.trimmed();
    return n;
}

qint64 PrimeiraParcelaPagar(const NumeroParcelaPagar& numero)
{
    // The part is read as a number, so leading zeros are lost: both "2" and "02" lead to 3. A part
    // such as "A" fails the conversion and the count starts at 1.
    bool ok = false;
    const qint64 k = numero.parte.toLongLong(&ok);
    return ok ? k + 1 : 1;
}

QString NumeroDaParcelaPagar(const NumeroParcelaPagar& numero, qint64 contador)
{
    // The suffix is joined by "/" whatever separator the title used: "123-2-5" and "123-2/5" both
    // go on as "123-3/5".
    QString s = numero.prefixo + QLatin1Char('-') + QString::number(contador);
    if (!numero.sufixo.isEmpty())
        s += QLatin1Char('/') + numero.sufixo;
    return s;
}

QDate AdicionaMeses(const QDate& data, int meses)
{
    // Adding the months to day 1 keeps addMonths from shortening the date, so the day is decided
    // only below. One month on, 31 January gives the last day of February, 28 February of a common
    // year gives 31 March, 30 January also gives the end of February, and 15 January gives 15
    // February.
    const QDate alvo = QDate(data.year(), data.month(), 1).addMonths(meses);
    if (data.day() == data.daysInMonth() || data.day() > alvo.daysInMonth())
        return QDate(alvo.year(), alvo.month(), alvo.daysInMonth());
    return QDate(alvo.year(), alvo.month(), data.day());
}

QDate VencimentoDaParcela(ModoVencimento modo, const QDate& inicio, int i, int dias)
{
    // Each date is worked out from the start date, not from the previous instalment, so a short
    // month does not carry over: from 30 January, i = 1 falls on the last day of February and i =
    // 2 on 30 March. By days, 10 March with 30 gives 9 April and 9 May. With a fixed date all
    // instalments share the start date.
    switch (modo) {
    case ModoVencimento::ProjecaoDias:
        // The product is made in 64 bits, as a large count times a large interval could overflow
        // an int.
        return inicio.addDays(qint64(i) * dias);
    case ModoVencimento::DiaFixo:
        return AdicionaMeses(inicio, i);
    case ModoVencimento::DataFixa:
        break;
    }
    return inicio;
}

void CopiaCustoParcela(qint64 totalCentavos, qint64 novaChave, qint64 chaveOrigem)
{
    db::Query copia;
    // The NOT EXISTS guard keeps a second call for the same new title from doubling its lines.
    copia.SetSQLText(QStringLiteral(
        "INSERT INTO KEPRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, "
        "CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) "
        "SELECT KEPRA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :nova, C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.ORIGEM, "
        "C.ID_HISTORICO, C.VALOR FROM KEPRA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR = :origem "
        "AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.CUSTO_TITULO_PAGAR N WHERE N.SEQUENCIAL_TITULO_PAGAR = :nova) "
        "ORDER BY C.ID_CUSTO_TITULO_PAGAR"));
    copia.ParamByName(QStringLiteral("nova")).SetAsInteger(novaChave);
    copia.ParamByName(QStringLiteral("origem")).SetAsInteger(chaveOrigem);
    copia.ExecSQL();
    // No line was copied, because the source has none or the new title already had some. Stopping
    // here leaves existing cost lines unadjusted.
    if (copia.RowsAffected() == 0)
        return;
    // The line of the greatest key takes what separates the sum from the total.
    db::Query ajuste;
    // The difference is added, not shared out. Copied lines of 60.00 and 40.00 with a total of
    // 90.00 give 40.00 + (90.00 - 100.00), so the last line becomes 30.00; when the sum already
    // matches, 0 is added.
    ajuste.SetSQLText(QStringLiteral(
        "UPDATE KEPRA_FIN.CUSTO_TITULO_PAGAR SET VALOR = VALOR + (:total - "
        "(SELECT SUM(S.VALOR) FROM KEPRA_FIN.CUSTO_TITULO_PAGAR S WHERE S.SEQUENCIAL_TITULO_PAGAR = :nova)) "
        "WHERE ID_CUSTO_TITULO_PAGAR = (SELECT MAX(M.ID_CUSTO_TITULO_PAGAR) FROM KEPRA_FIN.CUSTO_TITULO_PAGAR M "
        "WHERE M.SEQUENCIAL_TITULO_PAGAR = :nova)"));
    ajuste.ParamByName(QStringLiteral("total")).SetAsString(TextoCentavos(totalCentavos));
    ajuste.ParamByName(QStringLiteral("nova")).SetAsInteger(novaChave);
    ajuste.ExecSQL();
}

// Works in two passes: the first plans numbers, due dates and amounts and may still refuse, the
// second draws keys and writes. The early returns leave without reaching the commit.
ResultadoParcelasPagar GeraParcelasPagar(const PedidoParcelasPagar& pedido)
{
    ResultadoParcelasPagar out;
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_gera_parcelas_pagar"));
    const TituloOrigem titulo = leTitulo(pedido.chave);
    if ((out.recusa = recusaAntesDeGravar(pedido, titulo)))
        return out;
    const NumeroParcelaPagar numero = DivideNumeroTitulo(titulo.numero);
    const QString origem = pedido.previsao ? QStringLiteral("P") : titulo.origem;
    // Every number is checked before the first insert.
    qint64 contador = PrimeiraParcelaPagar(numero);
    // i and contador advance together but mean different things: i counts from 1 for the due date,
    // contador goes on from the title's number. Three instalments of "123-2/5" are "123-3/5",
    // "123-4/5" and "123-5/5" with i from 1 to 3.
    for (int i = 1; i <= pedido.quantidade; ++i, ++contador) {
        ParcelaPagarGerada p;
        p.numero = NumeroDaParcelaPagar(numero, contador);
        p.vencimento = VencimentoDaParcela(pedido.modo, pedido.inicio, i, pedido.dias);
        p.valorCentavos = titulo.valorCentavos;
        // Only stored titles need checking, since the rising counter keeps the run's own numbers
        // distinct. The list is emptied so that a refusal does not carry a half-made plan.
        if (numeroJaExiste(pedido.chave, p.numero)) {
            out.parcelas.clear();
            out.recusa = RecusaParcelas{mensagemDuplicada()};
            return out;
        }
        out.parcelas.push_back(p);
    }
    for (size_t i = 0; i < out.parcelas.size(); ++i) {
        ParcelaPagarGerada& p = out.parcelas[i];
        // Keys are drawn after all the checks, so a refused run uses up no sequence values.
        p.chave = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TITULO_PAGAR"));
        // The last instalment closes the invoice, and the query must run after the others are
        // inserted and before this one is. Invoice 1000.00, title 300.00, three instalments:
        // 300.00, 300.00, then 1000.00 - 900.00 = 100.00. A remainder of zero or less keeps the
        // title's amount.
        if (i + 1 == out.parcelas.size() && !pedido.previsao && titulo.temNota) {
            const auto restante = restanteDaNota(pedido.chave);
            if (restante && *restante > 0) {
                p.valorCentavos = *restante;
                out.restanteNota = *restante;
            }
        }
        insereParcela(pedido, p, origem);
        // Comes after the remainder is settled, as the cost lines are adjusted to the instalment's
        // final amount.
        CopiaCustoParcela(p.valorCentavos, p.chave, pedido.chave);
    }
    unidade.commit();
    return out;
}

// ---------------------------------------------------------------- window

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    setWindowTitle(tr("Gerar Parcelas Contas Pagar"));
    QWidget* area = ClientArea();
    auto* layout = new QVBoxLayout(area);
    // Names the widget, adds it to the layout and returns it with its own type, so the order of
    // the calls is the order on screen.
    auto nomeia = [&](auto* w, const char* nome) {
        w->setObjectName(QString::fromLatin1(nome));
        layout->addWidget(w);
        return w;
    };
    layout->addWidget(new QLabel(tr("Parcelas"), area));
    Edit1 = nomeia(new QLineEdit(area), "Edit1");
    Label4 = nomeia(new QLabel(tr("Valor Parcela"), area), "Label4");
    Label7 = nomeia(new QLabel(area), "Label7");
    AdrockRadioGroup1 = nomeia(new forms::TRadioGroup(area), "AdrockRadioGroup1");
    AdrockRadioGroup1->setTitle(tr("Prazo"));
    // The order must follow the values of ModoVencimento, because the item index is cast straight
    // to it.
    AdrockRadioGroup1->SetItems({tr("Data Fixa"), tr("Dia Fixo"), tr("Projeção Dias")});
    cxDateEdit1 = nomeia(new QDateEdit(area), "cxDateEdit1");
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDiaFixo = nomeia(new QLineEdit(area), "edtDiaFixo");
    Edit2 = nomeia(new QLineEdit(QStringLiteral("30"), area), "Edit2");
    cxRadioGroup1 = nomeia(new forms::TRadioGroup(area), "cxRadioGroup1");
    cxRadioGroup1->setTitle(tr("Origem"));
    // Index 1 is the forecast; cxRadioGroup1Click and B_OKClick test that number.
    cxRadioGroup1->SetItems({tr("Manter  Origem"), tr("Previsão")});
    Panel2 = nomeia(new QWidget(area), "Panel2");
    auto* painel = new QVBoxLayout(Panel2);
    painel->addWidget(new QLabel(tr("Local"), Panel2));
    EditEmpresaLocal = new QLineEdit(Panel2);
    EditEmpresaLocal->setObjectName(QStringLiteral("EditEmpresaLocal"));
    B_Local = forms::FlatButton(Panel2, QStringLiteral("B_Local"), QStringLiteral("..."));
    auto* local = new QHBoxLayout;
    local->addWidget(EditEmpresaLocal, 1);
    local->addWidget(B_Local);
    painel->addLayout(local);
    Label10 = new QLabel(Panel2);
    Label10->setObjectName(QStringLiteral("Label10"));
    painel->addWidget(Label10);
    painel->addWidget(new QLabel(tr("Emissão"), Panel2));
    cxDateEdit2 = new QDateEdit(Panel2);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The least date reads as blank: the emission may be left empty.
    cxDateEdit2->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text only while the date equals the minimum. B_OKClick compares with the same
    // minimum to tell a blank emission from a typed one.
    cxDateEdit2->setSpecialValueText(QStringLiteral(" "));
    painel->addWidget(cxDateEdit2);
    B_OK = nomeia(new QToolButton(area), "B_OK");
    B_OK->setText(tr("&OK"));
    B_OK->setToolTip(tr("Grava e fecha a tela"));
    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(Edit1); });
    connect(EditEmpresaLocal, &QLineEdit::editingFinished, this, [this] { EditEmpresaLocalExit(EditEmpresaLocal); });
    connect(B_Local, &QToolButton::clicked, this, [this] { guarded([this] { B_LocalClick(B_Local); }); });
    forms::TeclaConsulta::Liga(EditEmpresaLocal, B_Local, this);
    AdrockRadioGroup1->OnClick = [this](QObject* s) { AdrockRadioGroup1Click(s); };
    cxRadioGroup1->OnClick = [this](QObject* s) { cxRadioGroup1Click(s); };
}

// Reads detalhe, so the caller must fill it first; without a title the amount and the start date
// stay as they were.
void TF_GerarParcelasContasPagar::Prepara()
{
    Edit1->setText(QStringLiteral("1"));
    if (detalhe.titulo) {
        Label7->setText(FormataCentavos(detalhe.titulo->FieldByName(QStringLiteral("VALOR")).AsCents()));
        cxDateEdit1->setDate(detalhe.titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate());
    }
    AdrockRadioGroup1->SetItemIndex(int(ModoVencimento::ProjecaoDias));
    // Called directly so that the right edit is visible whether or not setting the index raises
    // the click.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

void TF_GerarParcelasContasPagar::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    v_new_sequencial = 0;
    cxRadioGroup1->SetItemIndex(0);
    // Hiding the panel also arms cxRadioGroup1Click, which fills the forecast data when the panel
    // goes from hidden to shown.
    Panel2->setVisible(false);
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(QObject*)
{
    const auto modo = ModoVencimento(AdrockRadioGroup1->ItemIndex());
    // Choosing the fixed date puts the title's original due date back over anything typed. The
    // other modes only hide the edit and keep its date, which remains their start date.
    if (modo == ModoVencimento::DataFixa && detalhe.titulo)
        cxDateEdit1->setDate(detalhe.titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate());
    cxDateEdit1->setVisible(modo == ModoVencimento::DataFixa);
    edtDiaFixo->setVisible(modo == ModoVencimento::DiaFixo);
    Edit2->setVisible(modo == ModoVencimento::ProjecaoDias);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(QObject*)
{
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    // Must be read before setVisible changes it. Clicking the forecast again while the panel is
    // open therefore keeps what the user typed. isHidden looks at the panel's own state, so it
    // works even before the window is on screen.
    const bool aparece = previsao && Panel2->isHidden();
    Panel2->setVisible(previsao);
    if (aparece && detalhe.titulo) {
        EditEmpresaLocal->setText(detalhe.titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsString());
        // The company name is optional in the dataset: without that field the label keeps its
        // text.
        if (db::Field* razao = detalhe.titulo->FindField(QStringLiteral("RAZAO_SOCIAL_LOCAL")))
            Label10->setText(razao->AsString());
        cxDateEdit2->setDate(detalhe.titulo->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate());
    }
}

void TF_GerarParcelasContasPagar::B_LocalClick(QObject*)
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    // The statement takes no value: nothing typed reaches it.
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KEPRA_FIS.EMPRESA E\n"
                       " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KEPRA.EMPRESAS_PERMITIDAS P)"),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull() || escolha.toString().isEmpty())
        return;
    EditEmpresaLocal->setText(escolha.toString());
    // setText does not emit editingFinished, so the exit is run by hand to bring the company name
    // into Label10.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(QObject*)
{
    const QString codigo = EditEmpresaLocal->text().trimmed();
    if (codigo.isEmpty())
        return;
    Label10->setText(BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                QStringLiteral("Codigo_Empresa"), codigo)
                         .toString());
}

void TF_GerarParcelasContasPagar::Edit1Exit(QObject*)
{
    // Tests only for a blank; whether the text is a whole number is left to B_OKClick.
    if (Edit1->text().trimmed().isEmpty()) {
        MessageDlg(tr("Digite a quantidade de parcelas !"), MsgType::Error, mbOK);
        Edit1->setFocus();
        return;
    }
    Label4->setVisible(true);
    Label7->setVisible(true);
}

void TF_GerarParcelasContasPagar::B_OKClick(QObject*)
{
    if (MessageDlg(tr("Confirma a criação das parcelas?"), MsgType::Information, mbYes | mbNo) != mrYes) {
        Edit1->setFocus();
        return;
    }
    db::Dataset* titulo = detalhe.titulo;
    if (!titulo)
        throw Error(tr("Nenhum título a pagar para gerar parcelas!"));
    // The run reads the title from the database, so pending edits must be saved first or the
    // instalments would copy the old values. The save is skipped when the detail is closed to
    // editing, DATA_BAIXA is filled or the dataset is not in edit or insert.
    if (detalhe.abertoParaEdicao() && titulo->FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() &&
        (titulo->State() == db::DataSetState::Edit || titulo->State() == db::DataSetState::Insert) && detalhe.grava)
        detalhe.grava();
    bool inteiro = false;
    const int quantidade = Edit1->text().trimmed().toInt(&inteiro);
    if (!inteiro) {
        MessageDlg(tr("Digite a quantidade de parcelas !"), MsgType::Error, mbOK);
        Edit1->setFocus();
        return;
    }
    PedidoParcelasPagar pedido;
    // Read after the save, so that a title just inserted is taken with the key it was stored
    // under.
    pedido.chave = titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();
    pedido.quantidade = quantidade;
    pedido.modo = ModoVencimento(AdrockRadioGroup1->ItemIndex());
    pedido.inicio = cxDateEdit1->date();
    // The interval is read only where it is used; in the other modes a bad text in the hidden edit
    // does not stop the run.
    if (pedido.modo == ModoVencimento::ProjecaoDias) {
        bool ok = false;
        pedido.dias = Edit2->text().trimmed().toInt(&ok);
        if (!ok)
            throw Error(tr("O prazo em dias deve ser um número inteiro!"));
    }
    pedido.previsao = cxRadioGroup1->ItemIndex() == 1;
    if (pedido.previsao) {
        pedido.empresaLocal = EditEmpresaLocal->text().trimmed();
        // Left untouched, the emission stays an invalid QDate, which recusaAntesDeGravar turns
        // into the refusal for a missing date.
        if (cxDateEdit2->date() != cxDateEdit2->minimumDate())
            pedido.emissao = cxDateEdit2->date();
    }
    pedido.abertoParaEdicao = detalhe.abertoParaEdicao();
    // Cleared before the run, so that after a refusal or an exception the results of an earlier
    // run are not taken for this one's.
    v_new_sequencial = 0;
    geradas.clear();
    ResultadoParcelasPagar r;
    try {
        r = GeraParcelasPagar(pedido);
    } catch (...) {
        v_new_sequencial = 0;
        throw;
    }
    if (r.recusa) {
        // Edit() is called only from the browse state, so a title already being edited or inserted
        // is left as it is.
        if (r.recusa->rateio && titulo->State() == db::DataSetState::Browse)
            titulo->Edit();
        const bool aviso = r.recusa->mensagem.startsWith(QStringLiteral("Operação não permitida"));
        MessageDlg(r.recusa->mensagem, aviso ? MsgType::Warning : MsgType::Error, mbOK);
        return;
    }
    if (r.restanteNota)
        Label7->setText(FormataCentavos(*r.restanteNota));
    geradas = r.parcelas;
    // A count of zero ends without a refusal and with an empty list, on which back() would be
    // undefined. The key is held in a double, exact for whole numbers up to 2^53.
    if (!r.parcelas.empty()) {
        v_new_sequencial = double(r.parcelas.back().chave);
        v_numero_titulo = r.parcelas.back().numero;
    }
    MessageDlg(tr("Parcelas geradas com sucesso !"), MsgType::Information, mbOK);
    Edit1->setFocus();
}

} // namespace kf::payables
