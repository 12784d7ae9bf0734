// Instalments of a receivable title (see the header for the decisions).
#include "receivables/parcelas_titulo.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace kf::receivables {

namespace {

// The columns an instalment takes unchanged from its title.
constexpr const char* kColunasCopiadas[] = {
    "SEQUENCIAL_COBRANCA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPENHO", "CODIGO_CLIENTE",
    "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_TIPO_BAIXA", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA",
    "SEQUENCIAL_TITULO_ANTERIOR", "SEQUENCIAL_BORDERO", "DATA_EMISSAO", "VALOR", "MULTA", "MORA_DIARIA", "DESCONTO",
    "DATA_DESCONTO", "DATA_BAIXA", "VALOR_RECEBIDO", "ORIGEM", "JUSTIFICATIVA", "USUARIO_BAIXA", "COMISSAO",
    "TERMO_RESPONSABILIDADE", "USUARIO_REABERTURA", "DATA_REABERTURA", "NUMERO_TITULO_BANCO", "DATA_COMISSAO",
    "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA", "NUMERO_RECNO_DATAFLEX", "CODIGO_REPRESENTANTE_BAIXA", "SEQUENCIAL_AD",
    "CODIGO_INDICE", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE", "BANCO_CORRESPONDENTE", "OBSERVACAO",
    "DATA_LUCRO_PERDA", "CODIGO_INDICE_LUCRO_PERDA", "VALOR_LUCRO_PERDA", "ID_CONTRATO", "ID_ESPECIE_COBRANCA",
    "CODIGO_EMPRESA_LOCAL", "CODIGO_CLIENTE_EMITENTE", "CODIGO_OBJETO_CUSTO",
};

const QString kMensagemDuplicada = QStringLiteral(
    "Operação não permitida! Já existe um título a receber com este mesmo número, cliente, data emissão, espécie e "
    "empresa!");

// Copies the row inside the database, so the copied columns never pass through this program. arg()
// fills both places of %1 with the same list, which keeps the target and source columns in step.
// The key, the number and the two due dates are the ones given new values; both dates take
// :vencimento.
QString sqlInsereParcela()
{
    QStringList colunas;
    for (const char* c : kColunasCopiadas)
        colunas << QString::fromLatin1(c);
    const QString lista = colunas.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO KEPRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                          "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, %1) "
                          "SELECT :novo, :numero, :vencimento, :vencimento, %1 FROM KEPRA_FIN.TITULO_RECEBER "
                          "WHERE SEQUENCIAL_TITULO_RECEBER = :chave")
        .arg(lista);
}

struct Titulo {
    int empresa = 0;
    QString numero;
};

// Reads what is needed to number the instalments: the company picks the separator and the number
// supplies prefix and counter.
Titulo leTitulo(qint64 chave)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT CODIGO_EMPRESA, NUMERO_TITULO FROM KEPRA_FIN.TITULO_RECEBER "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.Open();
    // Without this stop the INSERT ... SELECT would find no row to copy and insert nothing, while
    // the keys would still be reported as generated.
    if (q.IsEmpty())
        throw Error(QStringLiteral("Título a receber %1 não encontrado!").arg(chave));
    return {q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(),
            q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()};
}

// An empty answer is meaningful: LeNumeroParcelado then does not split the number at all.
QString separadorDaEmpresa(int empresa)
{
    return BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("SEPARADOR_SUFIXO_PARCELA"),
                      QStringLiteral("CODIGO_EMPRESA"), empresa)
        .toString();
}

// A title of the same company, species, emission date and client has the number.
bool numeroJaExiste(qint64 chave, const QString& numero)
{
    // O is the title being split and supplies the four values to compare; T is any title with the
    // candidate number. T may be O itself, so a candidate equal to the title's own number also
    // counts as taken.
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT COUNT(*) QTDE FROM KEPRA_FIN.TITULO_RECEBER T, KEPRA_FIN.TITULO_RECEBER O "
        "WHERE O.SEQUENCIAL_TITULO_RECEBER = :chave AND T.NUMERO_TITULO = :numero "
        "AND T.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND T.SEQUENCIAL_ESPECIE_TITULO = O.SEQUENCIAL_ESPECIE_TITULO "
        "AND T.DATA_EMISSAO = O.DATA_EMISSAO AND T.CODIGO_CLIENTE = O.CODIGO_CLIENTE"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.ParamByName(QStringLiteral("numero")).SetAsString(numero);
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE")).AsInteger() > 0;
}

// `chave` is the title copied from and `nova` the key of the copy. It runs inside the unit of work
// opened by GeraParcelas and commits nothing itself.
void insereParcela(qint64 chave, qint64 nova, const QString& numero, const QDate& vencimento)
{
    db::Query q;
    q.SetSQLText(sqlInsereParcela());
    q.ParamByName(QStringLiteral("novo")).SetAsInteger(nova);
    q.ParamByName(QStringLiteral("numero")).SetAsString(numero);
    q.ParamByName(QStringLiteral("vencimento")).SetAsDate(vencimento);
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.ExecSQL();
}

// Takes cents: 1234567 gives "12.345,67".
QString formataValor(qint64 centavos)
{
    // "##,###,##0.00" in the pt-BR separators.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

} // namespace

// With the separator ".", "500/2/7" becomes "500.2.7": the prefix is "500", the instalment "2",
// and the rest is ignored. "500/" gives the prefix "500" and an empty instalment, which becomes
// "1".
NumeroParcelado LeNumeroParcelado(const QString& numeroTitulo, const QString& separador)
{
    QString f = numeroTitulo;
    f.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Searching for an empty separator would match at position 0, so this case is settled first.
    // The whole number becomes the instalment, with "/" already turned into "-".
    if (separador.isEmpty())
        return {QString(), f.trimmed().isEmpty() ? QStringLiteral("1") : f.trimmed()};
    f.replace(QLatin1Char('-'), separador);
    // Both kinds of mark are now the company's separator, so one search finds either.
    const int primeiro = int(f.indexOf(separador));
    if (primeiro < 0) {
        const QString parcela = f.trimmed();
        return {QString(), parcela.isEmpty() ? QStringLiteral("1") : parcela};
    }
    // Skips the whole separator, which may be longer than one character.
    const int inicio = primeiro + int(separador.size());
    const int segundo = int(f.indexOf(separador, inicio));
    const QString parcela = (segundo < 0 ? f.mid(inicio) : f.mid(inicio, segundo - inicio)).trimmed();
    // The prefix is cut from the original number, not from `f`. The position holds for both,
    // because nothing before the first separator has been replaced. It is not trimmed, unlike the
    // instalment.
    return {numeroTitulo.left(primeiro), parcela.isEmpty() ? QStringLiteral("1") : parcela};
}

// "2" gives 3, so the new instalments follow the one the title already is. Letters, an empty text
// or a number too large for an int give 1.
int PrimeiraParcela(const QString& parcela)
{
    bool ok = false;
    const int n = parcela.toInt(&ok);
    return ok ? n + 1 : 1;
}

// Reads the title, works out where its numbering stands, then inserts one copy per instalment. A
// title "500-2" with the separator "-" and a quantity of 3 gets the counters 3, 4 and 5.
ParcelasGeradas GeraParcelas(const PedidoParcelas& pedido)
{
    ParcelasGeradas out;
    // Opened before the first read, so that the key-list rows and the instalments stand or fall
    // together.
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_gera_parcelas"));
    const Titulo titulo = leTitulo(pedido.chave);
    const NumeroParcelado lido = LeNumeroParcelado(titulo.numero, separadorDaEmpresa(titulo.empresa));
    out.prefixo = lido.prefixo;
    QDate vencimento = pedido.vencimento;
    int parcela = PrimeiraParcela(lido.parcela);
    for (int i = 1; i <= pedido.quantidade; ++i, ++parcela) {
        // The date moves on before each insert and builds on the previous one, so the first
        // instalment already falls one term after the title. From 10 January with 30 days come 9
        // February and then, outside a leap year, 11 March. With Fixo each instalment keeps the
        // title's date.
        if (pedido.regra == RegraVencimento::ProjecaoDias)
            vencimento = vencimento.addDays(pedido.prazoDias);
        const qint64 nova = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TITULO_RECEBER"));
        const QString numero = FormataNumeroTituloReceber(titulo.empresa, lido.prefixo, parcela, {}, {});
        // Tested before this instalment writes anything. The rollback also removes the ones
        // inserted in earlier rounds, so the result is built afresh, without their keys and
        // numbers, instead of returning `out`.
        if (numeroJaExiste(pedido.chave, numero)) {
            unidade.rollback();
            return {{}, {}, lido.prefixo, true};
        }
        InsereClausulaIn(33, nova);
        insereParcela(pedido.chave, nova, numero, vencimento);
        out.chaves << nova;
        out.numeros << numero;
    }
    // Reached only when the full count was inserted.
    unidade.commit();
    return out;
}

// ---------------------------------------------------------------- window

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(QWidget* parent) : TF_Single_Form(parent)
{
    setWindowTitle(tr("Gerar Parcelas Contas Receber"));
    QWidget* area = ClientArea();
    auto* layout = new QVBoxLayout(area);
    // Adds a label to the layout at once, so the order of the calls below is the order on the
    // window from top to bottom.
    auto rotulo = [&](const QString& texto) {
        auto* l = new QLabel(texto, area);
        layout->addWidget(l);
        return l;
    };
    rotulo(tr("Parcelas"));
    Edit1 = new QLineEdit(area);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    AdrockRadioGroup1 = new forms::TRadioGroup(area);
    AdrockRadioGroup1->setObjectName(QStringLiteral("AdrockRadioGroup1"));
    // The order must match RegraVencimento, because the item index is compared with the enum's
    // values: Fixo is 0 and ProjecaoDias is 1.
    AdrockRadioGroup1->SetItems({tr("Fixo"), tr("Projeção Dias")});
    layout->addWidget(AdrockRadioGroup1);
    rotulo(tr("Prazo"));
    Edit2 = new QLineEdit(QStringLiteral("30"), area);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
    Label3 = rotulo(QString());
    Label4 = rotulo(tr("Valor Parcela"));
    Label7 = rotulo(QString());
    Label5 = rotulo(tr("Valor Total Parcela"));
    Label8 = rotulo(QString());
    Label6 = rotulo(tr("Valor Contrato"));
    DBText1 = rotulo(QString());
    B_OK = new QToolButton(area);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setText(tr("&OK"));
    layout->addWidget(B_OK);
    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(Edit1); });
}

// Answers 0 while no title is attached, so the caller needs no test of its own.
qint64 TF_GerarParcelasContasReceber::valorCentavos() const
{
    return detalhe.titulo ? detalhe.titulo->FieldByName(QStringLiteral("VALOR")).AsCents() : 0;
}

// `detalhe.titulo` must be set before this call, as it is read here without a test.
void TF_GerarParcelasContasReceber::Prepara()
{
    Label3->setText(detalhe.titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))
                        .AsDate()
                        .toString(QStringLiteral("dd/MM/yyyy")));
    Label7->setText(formataValor(valorCentavos()));
    Edit1->setText(QStringLiteral("1"));
    for (QLabel* l : {Label5, Label8, Label6, DBText1})
        l->setVisible(false);
    AdrockRadioGroup1->SetItemIndex(int(RegraVencimento::ProjecaoDias));
    // Called directly so that the date label and the term field match the rule just selected.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

// Clears the key on each showing, so a window closed without generating does not hand over the one
// from last time.
void TF_GerarParcelasContasReceber::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    v_new_sequencial = 0;
}

// The two rules need different fields: a fixed date shows the title's due date, a projection asks
// for the number of days.
void TF_GerarParcelasContasReceber::AdrockRadioGroup1Click(QObject*)
{
    const bool fixo = AdrockRadioGroup1->ItemIndex() == int(RegraVencimento::Fixo);
    Label3->setVisible(fixo);
    Edit2->setVisible(!fixo);
}

void TF_GerarParcelasContasReceber::Edit1Exit(QObject*)
{
    if (Edit1->text().trimmed().isEmpty()) {
        MessageDlg(tr("Digite a quantidade de parcelas !"), MsgType::Error, mbOK);
        Edit1->setFocus();
        return;
    }
    Label4->setVisible(true);
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the window is not yet shown.
    if (!Label8->isHidden())
        Label8->setText(formataValor(Edit1->text().trimmed().toLongLong() * valorCentavos()));
}

// The fields are converted before the question is asked, so a bad number raises its error before
// anything is confirmed, saved or inserted.
void TF_GerarParcelasContasReceber::B_OKClick(QObject*)
{
    auto inteiro = [](const QLineEdit* edit) {
        bool ok = false;
        const int n = edit->text().trimmed().toInt(&ok);
        if (!ok)
            throw ConversionError::notAnInteger(edit->text());
        return n;
    };
    PedidoParcelas pedido;
    pedido.quantidade = inteiro(Edit1);
    pedido.regra = AdrockRadioGroup1->ItemIndex() == int(RegraVencimento::Fixo) ? RegraVencimento::Fixo
                                                                                : RegraVencimento::ProjecaoDias;
    // The term is read only for the rule that uses it, so text left in the hidden field cannot
    // block a fixed generation.
    if (pedido.regra == RegraVencimento::ProjecaoDias)
        pedido.prazoDias = inteiro(Edit2);
    if (MessageDlg(tr("Confirma a criação das parcelas?"), MsgType::Information, mbYes | mbNo) != mrYes)
        return;
    db::Dataset* titulo = detalhe.titulo;
    if (!titulo)
        throw Error(tr("Nenhum título a receber para gerar parcelas!"));
    // GeraParcelas copies the stored row, so pending edits must be saved first or the instalments
    // would carry the old values. Key and due date are read after the save for the same reason.
    if ((titulo->State() == db::DataSetState::Edit || titulo->State() == db::DataSetState::Insert) && detalhe.grava)
        detalhe.grava();
    pedido.chave = titulo->FieldByName(QStringLiteral("CHAVE")).AsLargeInt();
    pedido.vencimento = titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate();
    // Zero stands for "nothing generated" and remains so if the generation fails or meets a
    // duplicate.
    v_new_sequencial = 0;
    ParcelasGeradas geradas;
    try {
        geradas = GeraParcelas(pedido);
    } catch (...) {
        v_new_sequencial = 0;
        throw;
    }
    // Set for a duplicate as well, since the result carries the prefix in both cases.
    v_prefixo = geradas.prefixo;
    if (geradas.duplicada) {
        MessageDlg(kMensagemDuplicada, MsgType::Warning, mbOK);
        return;
    }
    if (!geradas.chaves.isEmpty()) {
        // The last instalment is the one handed on. A double holds whole numbers exactly up to
        // 2^53, so the key must stay within that.
        v_new_sequencial = double(geradas.chaves.last());
        v_numero_titulo = geradas.numeros.last();
    }
    MessageDlg(tr("Parcelas geradas com sucesso !"), MsgType::Warning, mbOK);
    Edit1->setFocus();
}

} // namespace kf::receivables
