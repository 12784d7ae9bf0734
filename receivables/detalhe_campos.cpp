// The header fields of the receivable-title detail window: each code field's
// lookup (one table row per button), F3 on the edits, and the exits that fill
// the name columns of the list row and apply the field's rules.
//
// Decisions a reader might question:
// - Amounts derived here (rates of the value, converted values) are worked
//   in integer cents, rounded half away from zero; only the result is
//   written back to the row.
// - A client, cedente or issuing client code that matches no client counts
//   as an inactive entity: its message is shown and the exit refused,
//   rather than a number-conversion error.
// - A lookup writes its pick only while the row is in edit or insert state:
//   outside it the buttons are off anyway, and writing would need an edit the
//   user did not ask for.
#include "receivables/titulo_receber_detalhe.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/db/query.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/tecla_consulta.h"
#include "core/routines/consulta_empenho.h"
#include "core/routines/database_routines.h"
#include "receivables/detalhe_abas.h"
#include "receivables/detalhe_comum.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace kf::receivables {

using detalhe::campo;
using detalhe::clBtnFace;
using detalhe::s;
using detalhe::texto;

namespace {

using T = TF_Titulo_Receber_Novo_Detalhe;

// A lookup button: its edit, the title field it fills, the pick list
// (parameters by name, see parametrosDaConsulta), the 1-based result column,
// the word search, and the exit run after a pick.
struct ConsultaCampo {
    // Pointers to members, not to widgets, let one static table serve any instance of the window;
    // the widget is reached with this->*botao at the time of use.
    QToolButton* T::*botao;
    forms::TDBEdit* T::*edit;
    const char* campo;
    const char* sql;
    // Tied to the column order of the statement: most lists put the name first and the code
    // second, hence 2, while the charge species list selects its code first and has 1. Reordering
    // a SELECT means changing this number.
    int coluna;
    // Must agree with the statement. The title species and index lists contain no :WordSearch and
    // carry false.
    bool palavra;
    // Run after the pick is written to the row, so that a picked code goes through the same rules
    // as a typed one.
    void (T::*saida)();
};

// Shared by the client and cedente lookups, both of which take column 2. The inner join leaves out
// clients whose entity is not in V_ENTIDADE.
const char* const kClientes = "SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC\n"
                              "  FROM KEPRA_FIN.CLIENTE C\n"
                              " INNER JOIN KEPRA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                              " WHERE UPPER(C.RAZAO_SOCIAL) LIKE UPPER(:WordSearch)\n"
                              " ORDER BY C.RAZAO_SOCIAL";

// Built on the first call and kept for the life of the program, so iterators and references into
// it stay valid. Rows are found by button, not by position, so their order has no meaning and a
// new lookup needs only a new row.
const std::vector<ConsultaCampo>& consultas()
{
    static const std::vector<ConsultaCampo> tabela = {
        {&T::b_cliente, &T::DBEdit2, "CODIGO_CLIENTE", kClientes, 2, true, &T::DBEdit2Exit},
        {&T::btnCedente, &T::edtCedente, "CODIGO_CEDENTE", kClientes, 2, true, &T::edtCedenteExit},
        {&T::b_emitente, &T::DBEdit14, "CODIGO_CLIENTE_EMITENTE",
         "SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\"\n"
         "  FROM KEPRA_FIN.CLIENTE C\n"
         " INNER JOIN KEPRA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
         " WHERE UPPER(C.RAZAO_SOCIAL) LIKE UPPER(:WordSearch)\n"
         " ORDER BY C.RAZAO_SOCIAL",
         2, true, &T::DBEdit14Exit},
        {&T::b_empenho, &T::DBEdit3, "CODIGO_EMPENHO",
         kSqlConsultaEmpenhoReceber,
         2, true, &T::DBEdit3Exit},
        {&T::b_representante, &T::DBEdit16, "CODIGO_REPRESENTANTE",
         "SELECT R.RAZAO_SOCIAL \"Razão Social\", R.CODIGO_REPRESENTANTE \"Código\"\n"
         "  FROM KEPRA_FIN.REPRESENTANTE R\n"
         " INNER JOIN KEPRA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
         " WHERE UPPER(R.RAZAO_SOCIAL) LIKE UPPER(:WordSearch)\n"
         "   AND (:FILTRA_AGENTE <> 1 OR R.CODIGO_REPRESENTANTE IN (\n"
         "        SELECT CR.CODIGO_REPRESENTANTE FROM KEPRA_FIN.CLIENTE_REPRESENTANTE CR\n"
         "         WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE))\n"
         " ORDER BY R.RAZAO_SOCIAL",
         2, true, &T::DBEdit16Exit},
        {&T::b_banco, &T::DBEdit27, "CODIGO_BANCO",
         "SELECT B.NOME \"Nome\", B.CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO B\n"
         " WHERE UPPER(B.NOME) LIKE UPPER(:WordSearch) ORDER BY B.NOME",
         2, true, &T::DBEdit27Exit},
        {&T::b_empresa, &T::DBEdit30, "CODIGO_EMPRESA",
         "SELECT E.RAZAO_SOCIAL \"Empresa\", E.CODIGO_EMPRESA \"Código\" FROM KEPRA_FIS.EMPRESA E\n"
         " WHERE UPPER(E.RAZAO_SOCIAL) LIKE UPPER(:WordSearch) AND KEPRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
         " ORDER BY E.RAZAO_SOCIAL",
         2, true, &T::DBEdit30Exit},
        {&T::b_Local, &T::DBEdit11, "CODIGO_EMPRESA_LOCAL",
         "SELECT E.RAZAO_SOCIAL \"Empresa\", E.CODIGO_EMPRESA \"Código\" FROM KEPRA_FIS.EMPRESA E\n"
         " WHERE UPPER(E.RAZAO_SOCIAL) LIKE UPPER(:WordSearch) AND KEPRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
         " ORDER BY E.RAZAO_SOCIAL",
         2, true, &T::DBEdit11Exit},
        {&T::B_Especie, &T::DBEdit12, "CODIGO_ESPECIE",
         "SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KEPRA_FIN.ESPECIE_TITULO ORDER BY DESCRICAO", 2,
         false, &T::DBEdit12Exit},
        {&T::b_Especie_Cobranca, &T::DBEdit8, "ID_ESPECIE_COBRANCA",
         "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KEPRA_FIN.ESPECIE_COBRANCA\n"
         " WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY DESCRICAO",
         1, true, &T::DBEdit8Exit},
        {&T::b_indice, &T::DBEdit13, "CODIGO_INDICE",
         "SELECT DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM KEPRA_FIN.INDICE ORDER BY DESCRICAO", 2, false,
         &T::DBEdit13Exit},
    };
    return tabela;
}

// value × rate / 100 in cents, half away from zero.
qint64 percentual(qint64 centavos, double taxa)
{
    // The divisor is 10000 for the scaled rate times 100 for the percentage. For 123.45 at 2.5%:
    // 12345 × 25000 = 308625000, plus 500000, divided by 1000000 gives 309 cents, or 3.09.
    const __int128 taxa4 = std::llround(taxa * 10000.0); // four decimals
    const __int128 produto = __int128(centavos) * taxa4;
    const __int128 divisor = 1'000'000;
    // Integer division cuts toward zero, so the half must carry the product's sign. For -250 cents
    // at 1% the product is -2500000; subtracting 500000 gives -3 cents, whereas adding it would
    // give -2.
    const __int128 meio = produto >= 0 ? divisor / 2 : -divisor / 2;
    return qint64((produto + meio) / divisor);
}

// value × quotation in cents, half away from zero (the quotation to six decimals).
qint64 convertido(qint64 centavos, double cotacao)
{
    // Rounding to whole millionths removes the binary noise of the double before multiplying. For
    // 100.00 at 5.123457: 10000 × 5123457 = 51234570000, which with the half added and divided
    // gives 51235 cents, or 512.35.
    const __int128 micro = std::llround(cotacao * 1'000'000.0);
    // The product can pass the 64-bit limit: 10^13 cents at a quotation of 1 already makes 10^19,
    // above the roughly 9.2 × 10^18 that qint64 holds. The 128-bit type keeps it exact until the
    // division.
    const __int128 produto = __int128(centavos) * micro;
    const __int128 divisor = 1'000'000;
    const __int128 meio = produto >= 0 ? divisor / 2 : -divisor / 2;
    return qint64((produto + meio) / divisor);
}

// Cents as a decimal text with a point ("-12.05"), for binding.
QString centavosDecimais(qint64 centavos)
{
    // The sign is written apart because the whole part alone would lose it: -5 cents divided by
    // 100 is 0, yet the text must be "-0.05".
    const qint64 a = qAbs(centavos);
    // The remainder is padded to two digits; without that, 1205 cents would read "12.5" instead of
    // "12.05".
    return QStringLiteral("%1%2.%3").arg(centavos < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The one place in these helpers where cents turn back into a double, after all rounding is done.
// The row must already be in edit or insert state.
void gravaCentavos(db::Field& f, qint64 centavos) { f.SetValue(double(centavos) / 100.0); }

// A setting upper-cased; a failing read counts as empty.
QString configuracao(const char* coluna)
{
    // The callers compare the result with "METODO_C", so a setting that cannot be read simply
    // selects the other method and the exit from the field goes on.
    try {
        return ConfigKepra(s(coluna)).toString().toUpper();
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

// Wires the lookups, F3 and the field exits. Run it once per window, after the controls and the
// list's Regras exist: a second run would connect each click again, and a single click would then
// open its lookup twice.
void TF_Titulo_Receber_Novo_Detalhe::ligaCampos()
{
    for (const ConsultaCampo& c : consultas()) {
        QToolButton* botao = this->*c.botao;
        // The button is captured by value, and giving the window as context ends the connection
        // with it. The call goes through guarded because the exit run after a pick may leave
        // through SilentAbort.
        QObject::connect(botao, &QToolButton::clicked, this, [this, botao] { guarded([&] { ConsultaDoBotao(botao); }); });
        forms::TeclaConsulta::Liga(this->*c.edit, botao, this);
    }
    // The bank account has no row in the lookup table, since its pick fills three fields. These
    // four edits therefore share its button for F3.
    for (forms::TDBEdit* e : {DBEdit17, edtNotaSaida, edtEspecieNota, edtSerieNota})
        forms::TeclaConsulta::Liga(e, b_conta_corrente, this);
    QObject::connect(b_conta_corrente, &QToolButton::clicked, this, [this] { guarded([this] { b_conta_correnteClick(); }); });
    // The account checks of the record rules ask this window's lookup.
    lista_.Regras->ContaCorrente.pesquisaContaCorrente = [this](int coluna) { return pesquisaContaCorrente(coluna); };
    // DBEdit2, DBEdit3, DBEdit11, DBEdit27 and DBEdit30 also appear in the lookup table, but their
    // exits are not assigned in this method.
    edtCedente->OnExit = [this](QObject*) { edtCedenteExit(); };
    DBEdit16->OnExit = [this](QObject*) { DBEdit16Exit(); };
    DBEdit12->OnExit = [this](QObject*) { DBEdit12Exit(); };
    DBEdit8->OnExit = [this](QObject*) { DBEdit8Exit(); };
    DBEdit13->OnExit = [this](QObject*) { DBEdit13Exit(); };
    DBEdit4->OnExit = [this](QObject*) { DBEdit4Exit(); };
    DBEdit7->OnEnter = [this](QObject*) { DBEdit7Enter(); };
    DBEdit7->OnExit = [this](QObject*) { DBEdit7Exit(); };
    DBEdit14->OnExit = [this](QObject*) { DBEdit14Exit(); };
    AdrockDBDateTimeEdit2->OnExit = [this](QObject*) { AdrockDBDateTimeEdit2Exit(); };
    AdrockDBRadioGroup1->OnClick = [this](QObject*) { AdrockDBRadioGroup1Change(); };
}

// One handler for the whole table: it finds the button's row, prepares the shared search dialog,
// writes the pick to the title and runs the field's exit. A button without a row does nothing.
void TF_Titulo_Receber_Novo_Detalhe::ConsultaDoBotao(QToolButton* botao)
{
    const auto it = std::find_if(consultas().begin(), consultas().end(),
                                 [&](const ConsultaCampo& c) { return this->*c.botao == botao; });
    if (it == consultas().end())
        return;
    forms::TDBEdit* edit = this->*it->edit;
    // Focus moves before the parameters are read, so anything the exit of the previous field
    // writes to the title is already there for the list to use.
    edit->setFocus();
    // The dialog is a single global object that keeps the settings of its last use. Its statement,
    // ResultField and WordSearch must therefore all be set again before each Open.
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->Close();
    p.Query->SetSQLText(s(it->sql));
    // The parameters a pick list names, bound by name.
    const std::pair<const char*, QVariant> parametros[] = {
        {"CODIGO_EMPRESA", campo(titulo(), "CODIGO_EMPRESA").Value()},
        {"CODIGO_CLIENTE", campo(titulo(), "CODIGO_CLIENTE").Value()},
        {"UNIFICADO", plano_contas_unificado},
        {"FILTRA_AGENTE", config("FILTRA_AGENTE_TITULO_RECEBER").toInt()},
    };
    // Only the parameters that the statement names are bound; the bank list, for instance, names
    // none of the four, while the representative list names FILTRA_AGENTE and CODIGO_CLIENTE.
    // :WordSearch is not set here.
    for (const auto& [nome, valor] : parametros)
        if (p.Query->GetParams().FindParam(s(nome)))
            p.Query->ParamByName(s(nome)).SetValue(valor);
    p.ResultField = it->coluna;
    p.WordSearch = it->palavra;
    QVariant escolhido;
    p.Open(escolhido);
    // The pick stays null when the user chooses nothing. The state is tested after the dialog
    // closes, so while a title is only being viewed the list can open but changes nothing.
    if (escolhido.isNull() || !editando())
        return;
    // The write comes before the exit because the exit reads the code back from the title's row,
    // not from the dialog.
    campo(titulo(), it->campo).SetValue(escolhido);
    (this->*it->saida)();
}

// ---------------------------------------------------------------- bank account

QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int colunaRetorno)
{
    // Returns the chosen row's column and leaves the title untouched, so the button and the record
    // rules can each ask for what they need: 1 is the account number, 5 the account's key. The
    // result is null if nothing was chosen.
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->Close();
    p.Query->SetSQLText(s("SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\",\n"
                          "       A.NOME \"Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n"
                          "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
                          " INNER JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                          " INNER JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
                          " WHERE A.CODIGO_BANCO = :CODIGO_BANCO AND UPPER(C.NOME) LIKE UPPER(:WordSearch)\n"
                          "   AND (:RESTRITO = 0 OR C.CODIGO_EMPRESA = :EMPRESA\n"
                          "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
                          "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
                          " ORDER BY C.NOME"));
    // Only accounts of the title's bank are listed, so the bank has to be filled in before the
    // account is searched.
    p.Query->ParamByName(s("CODIGO_BANCO")).SetAsInteger(campo(titulo(), "CODIGO_BANCO").AsLargeInt());
    // With 0 the first half of the OR is true and the company is ignored. With 1 an account must
    // belong to the title's local company, or to a company that has this local company as its
    // branch in FILIAL.
    p.Query->ParamByName(s("RESTRITO")).SetAsInteger(nUtilizaEmpresaLocal == 1 ? 1 : 0);
    p.Query->ParamByName(s("EMPRESA")).SetAsInteger(campo(titulo(), "CODIGO_EMPRESA_LOCAL").AsLargeInt());
    p.ResultField = colunaRetorno;
    p.WordSearch = true;
    QVariant escolhido;
    p.Open(escolhido);
    return escolhido;
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick()
{
    DBEdit17->setFocus();
    // Column 5 is the key, not the number, because the key identifies one account; the number and
    // the name are then read from it.
    const QVariant conta = pesquisaContaCorrente(5);
    if (conta.isNull() || !editando())
        return;
    const auto daConta = [&](const char* coluna) {
        return BuscaValor(s("KEPRA_FIN.CONTA_CORRENTE"), s(coluna), s("SEQUENCIAL_CONTA_CORRENTE"), conta);
    };
    // The key, number and name are written together, so the row cannot show the number of one
    // account beside the key of another.
    campo(titulo(), "SEQUENCIAL_CONTA_CORRENTE").SetValue(conta);
    campo(titulo(), "NUMERO_CONTA").SetValue(daConta("NUMERO_CONTA"));
    campo(titulo(), "NOME_CONTA_CORRENTE").SetValue(daConta("NOME"));
    // The number came with its account: the exit has nothing to resolve.
    lista_.Regras->ContaCorrente.PesquisarConta = false;
}

// ---------------------------------------------------------------- entities

namespace {

// The entity of a client code is active (a code without client: not).
bool clienteAtivo(const QVariant& codigo)
{
    // Two steps: the client code gives the entity, and the entity gives the state. The null test
    // comes first, so EntidadeAtiva is not asked about a client that was not found.
    const QVariant entidade = BuscaValor(s("KEPRA_FIN.CLIENTE"), s("ID_ENTIDADE"), s("CODIGO_CLIENTE"), codigo);
    return !entidade.isNull() && EntidadeAtiva(entidade.toDouble()) == 1;
}

// The order matters: SilentAbort does not return, so the message and the return of the focus must
// come before it. Callers can rely on nothing after this call being run. Values already written to
// the row stay there.
[[noreturn]] void recusaInativo(const char* mensagem, QWidget* foco)
{
    MessageDlg(s(mensagem), MsgType::Error, mbOK);
    foco->setFocus();
    SilentAbort();
}

} // namespace

// An empty edit is accepted without a check. Otherwise the name is written before the entity is
// tested, so a refused code still shows whose it is while the focus goes back to the edit.
void TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit()
{
    if (!editando() || edtCedente->Text().isEmpty())
        return;
    const QVariant cedente = campo(titulo(), "CODIGO_CEDENTE").Value();
    campo(titulo(), "RAZAO_SOCIAL_CEDENTE")
        .SetValue(BuscaValor(s("KEPRA_FIN.CLIENTE"), s("RAZAO_SOCIAL"), s("CODIGO_CLIENTE"), cedente));
    if (!clienteAtivo(cedente))
        recusaInativo("Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                      edtCedente);
}

// Fills the issuer's name from its code and refuses an inactive entity. The check runs only when a
// name was found: a code that gives no name leaves EMITENTE blank and the exit passes.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit()
{
    if (!editando())
        return;
    const QVariant emitente = campo(titulo(), "CODIGO_CLIENTE_EMITENTE").Value();
    const QString nome = BuscaValor(s("KEPRA_FIN.CLIENTE"), s("razao_social"), s("codigo_cliente"), emitente).toString();
    campo(titulo(), "EMITENTE").SetValue(nome);
    if (!nome.isEmpty() && !clienteAtivo(emitente))
        recusaInativo("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                      DBEdit14);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit()
{
    if (!editando())
        return;
    const QVariant codigo = campo(titulo(), "CODIGO_REPRESENTANTE").Value();
    const QString nome =
        BuscaValor(s("KEPRA_FIN.REPRESENTANTE"), s("RAZAO_SOCIAL"), s("CODIGO_REPRESENTANTE"), codigo).toString();
    campo(titulo(), "RAZAO_SOCIAL_REPRESENTANTE").SetValue(nome);
    // An empty name means that there is no code, or none that matches; the exit then ends with the
    // name column cleared and without a message.
    if (nome.isEmpty())
        return;
    const QVariant entidade =
        BuscaValor(s("KEPRA_FIN.REPRESENTANTE"), s("ID_ENTIDADE"), s("CODIGO_REPRESENTANTE"), codigo);
    // The entity comes from REPRESENTANTE, so clienteAtivo, which looks up client codes, cannot be
    // used here. A representative without an entity is refused like an inactive one.
    if (entidade.isNull() || EntidadeAtiva(entidade.toDouble()) != 1)
        recusaInativo("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                      DBEdit16);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit()
{
    if (!editando())
        return;
    campo(titulo(), "DESCRICAO_ESPECIE_TITULO")
        .SetValue(BuscaValor(s("KEPRA_FIN.ESPECIE_TITULO"), s("DESCRICAO"), s("CODIGO_ESPECIE"),
                             campo(titulo(), "CODIGO_ESPECIE").Value()));
}

// ---------------------------------------------------------------- charge species, value, index

void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit()
{
    if (!editando())
        return;
    const db::Field& especie = campo(titulo(), "ID_ESPECIE_COBRANCA");
    campo(titulo(), "DESCRICAO_ESPECIE_COBRANCA")
        .SetValue(especie.IsNull() ? s("< Todos >")
                                   : BuscaValor(s("KEPRA_FIN.ESPECIE_COBRANCA"), s("DESCRICAO"),
                                                s("ID_ESPECIE_COBRANCA"), especie.Value()));
    // Undoes the locks that an earlier species of type "CO" may have set. Both paths that end
    // without such a species need it, or the bank and the rates would stay closed.
    const auto liberaBancoETaxas = [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit27, b_banco, DBEdit6, DBEdit5})
            habilita(w, true);
    };
    // Only the first origin takes its bank and rates from the species. Any other one, including no
    // selection (-1), just frees the controls and leaves mora and multa as they were.
    if (AdrockDBRadioGroup1->ItemIndex() != 0) {
        liberaBancoETaxas();
    } else {
        db::Query q;
        q.SetSQLText(s("SELECT TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA FROM KEPRA_FIN.ESPECIE_COBRANCA\n"
                       " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"));
        q.ParamByName(s("ID_ESPECIE_COBRANCA")).SetValue(especie.Value());
        q.Open();
        // The account depends on the bank, which the new species may replace, so it is cleared
        // whatever type the query returns.
        LimpaContaCorrente();
        if (q.IsEmpty() || q.FieldByName(s("TIPO")).AsString() != QLatin1String("CO")) {
            // Zero is the sign for "no rate from the species": DBEdit4Exit then leaves the amounts
            // alone and opens their edits for typing.
            mora = 0;
            multa = 0;
            liberaBancoETaxas();
        } else {
            // Setting the field does not move the focus, so the bank's exit and entry steps are
            // called by hand. The bank is locked only after they have run.
            campo(titulo(), "CODIGO_BANCO").SetValue(q.FieldByName(s("CODIGO_BANCO")).Value());
            DBEdit27Exit();
            DBEdit27Enter();
            habilita(DBEdit27, false);
            habilita(b_banco, false);
            // The rates are only remembered here. DBEdit4Exit turns them into MORA_DIARIA and
            // MULTA, because they may depend on the title's value.
            mora = q.FieldByName(s("PERCENTUAL_MORA_DIARIA")).AsFloat();
            multa = q.FieldByName(s("MULTA")).AsFloat();
        }
    }
    PageControl1Change();
}

double TF_Titulo_Receber_Novo_Detalhe::BuscaCotacaoIndice(const QVariant& indice) const
{
    db::Query q;
    q.SetSQLText(s("SELECT KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) VALOR FROM DUAL"));
    q.ParamByName(s("CODIGO_INDICE")).SetValue(indice);
    q.ParamByName(s("HOJE")).SetValue(QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    q.Open();
    // Without a quotation the factor is 1, which leaves an amount unchanged by convertido: 10000
    // cents stay 10000.
    if (q.IsEmpty() || q.FieldByName(s("VALOR")).IsNull())
        return 1;
    return q.FieldByName(s("VALOR")).AsFloat();
}

// Gathers the parameters from three places: the origin selected, the title's row and the receipt
// summary. The summary must already be open for this title, or its two amounts go in as 0.00.
void TF_Titulo_Receber_Novo_Detalhe::reabreCotacao()
{
    Q_Cotacao->Close();
    // The statement gets the value stored for the chosen item, not its position. With no selection
    // the index is -1 and an empty text is bound.
    Q_Cotacao->ParamByName(s("ORIGEM")).SetAsString(AdrockDBRadioGroup1->ItemIndex() >= 0
                                                        ? AdrockDBRadioGroup1->Values().value(AdrockDBRadioGroup1->ItemIndex())
                                                        : QString());
    Q_Cotacao->ParamByName(s("VALOR")).SetValue(campo(titulo(), "VALOR").Value());
    Q_Cotacao->ParamByName(s("CODIGO_INDICE")).SetValue(campo(titulo(), "CODIGO_INDICE").Value());
    // Despite its name, the parameter HOJE receives the title's issue date at midnight, so the
    // quotation query works from the issue date rather than from the current day.
    Q_Cotacao->ParamByName(s("HOJE")).SetValue(QDateTime(campo(titulo(), "DATA_EMISSAO").AsDate(), QTime(0, 0)));
    // Amounts as exact decimal text bound as numbers, so no binary fraction
    // reaches the sums.
    const auto decimal = [this](const char* parametro, const QString& valor) {
        // An empty text becomes null and not zero. The type is set last and on both paths, so a
        // null is typed as an amount as well.
        db::Param& p = Q_Cotacao->ParamByName(s(parametro));
        if (valor.isEmpty())
            p.Clear();
        else
            p.SetAsString(valor);
        p.SetDataType(db::FieldType::Currency);
    };
    // A missing column and a null value both give the empty text, which the lambda above binds as
    // null.
    const auto doTitulo = [this](const char* coluna) {
        const db::Field* f = titulo().FindField(QLatin1String(coluna));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    decimal("VALOR_TOTAL", doTitulo("VALOR_TOTAL_CONVERTIDO"));
    decimal("COTACAO_HOJE", doTitulo("COTACAO_HOJE"));
    const ResumoRecebimento resumo = Abas->Resumo();
    decimal("VALOR_LIQUIDO_E1", centavosDecimais(resumo.estrangeira1));
    decimal("VALOR_LIQUIDO_E2", centavosDecimais(resumo.estrangeira2));
    Q_Cotacao->ParamByName(s("SEQUENCIAL_TITULO_RECEBER")).SetAsInteger(campo(titulo(), "CHAVE").AsLargeInt());
    Q_Cotacao->Open();
}

// Use this method rather than the tabs' own one, so that the currency symbol and the panels are
// shown or hidden together.
void TF_Titulo_Receber_Novo_Detalhe::MostraPaineisMoeda(bool visivel)
{
    LabelCifra->setVisible(visivel);
    Abas->MostraPaineisMoeda(visivel);
}

// Leaving the value does three things: it fills the converted amounts of a new title, shows or
// hides the foreign-currency panels, and applies the rates that DBEdit8Exit remembered. Only the
// first step is limited to inserting, so the other two also run on an existing title.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit4Exit()
{
    db::Dataset& t = titulo();
    const QVariant indice = campo(t, "CODIGO_INDICE").Value();
    const qint64 valor = campo(t, "VALOR").AsCents();
    // 1. Conversions, only for a new title.
    if (inserindo()) {
        // Comes before the writes below: it binds the row's values as they stand, and VALOR_CAMBIO
        // and COTACAO_HOJE are then read from the reopened query.
        reabreCotacao();
        const double cotacao = BuscaCotacaoIndice(indice);
        // For 100.00 in another index quoted at 5.25, VALOR_ABERTO becomes 525.00 while
        // VALOR_TOTAL_CONVERTIDO keeps 100.00. For index 1 both columns are left as they are.
        if (campo(t, "CODIGO_INDICE").AsInteger() != 1) {
            gravaCentavos(campo(t, "VALOR_ABERTO"), convertido(valor, cotacao));
            gravaCentavos(campo(t, "VALOR_TOTAL_CONVERTIDO"), valor);
        }
        gravaCentavos(campo(t, "VALOR_CONVERTIDO"), convertido(valor, cotacao));
        gravaCentavos(campo(t, "VALOR_ATUALIZADO"), convertido(valor, cotacao));
        campo(t, "VALOR_CAMBIO").SetValue(Q_Cotacao->FieldByName(s("VALOR_CAMBIO")).Value());
        campo(t, "COTACAO_HOJE").SetValue(Q_Cotacao->FieldByName(s("COTACAO_HOJE")).Value());
    }
    // 2. The foreign-currency panels.
    const bool estrangeira = !indice.isNull() && indice.toDouble() != config("MOEDA_NACIONAL").toDouble();
    // A title without an index counts as national: the panels are hidden and the symbol is
    // emptied.
    MostraPaineisMoeda(estrangeira);
    LabelCifra->setText(estrangeira ? BuscaCifraMoeda(indice) : QString());
    // 3. The charge species' rates, on "Diversos" only.
    if (AdrockDBRadioGroup1->ItemIndex() != 0)
        return;
    const bool metodoMora = configuracao("CALCULO_MORA") == QLatin1String("METODO_C");
    const bool metodoMulta = configuracao("CALCULO_MULTA") == QLatin1String("METODO_C");
    // With a value of 1000.00 and a rate of 0.5, METODO_C stores 0.5 itself, while any other
    // setting stores 0.5% of the value, 5.00. The edit is locked even when the row is not being
    // edited, because the species decides the amount.
    if (mora != 0) {
        if (editando()) {
            if (metodoMora)
                campo(t, "MORA_DIARIA").SetValue(mora);
            else
                gravaCentavos(campo(t, "MORA_DIARIA"), percentual(valor, mora));
        }
        habilita(DBEdit6, false);
    } else {
        habilita(DBEdit6, true);
    }
    // The fine pairs the other way round: the method takes the rate of the value.
    if (multa != 0) {
        // With a value of 1000.00 and a rate of 2, METODO_C stores 20.00 and any other setting
        // stores 2. Keep this in mind before merging the branch with the one above.
        if (editando()) {
            if (metodoMulta)
                gravaCentavos(campo(t, "MULTA"), percentual(valor, multa));
            else
                campo(t, "MULTA").SetValue(multa);
        }
        habilita(DBEdit5, false);
    } else {
        habilita(DBEdit5, true);
    }
}

// The first part only changes how things look, so it runs in any state and suits a title that is
// merely shown. Everything after the editing test writes to the row.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit13Exit()
{
    db::Dataset& t = titulo();
    const db::Field& indice = campo(t, "CODIGO_INDICE");
    const bool estrangeira = !indice.IsNull() && indice.AsFloat() != config("MOEDA_NACIONAL").toDouble();
    LabelCifra->setVisible(estrangeira);
    if (estrangeira)
        LabelCifra->setText(BuscaCifraMoeda(indice.Value()));
    // In any state the amounts show as VALOR does, the receipts' too.
    db::CopiaFormato(t, "VALOR", {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"});
    // The history may not be open yet, and its column exists only once it is, so both are tested
    // before the format is copied.
    if (Q_Baixa->Active())
        if (db::Field* recebido = Q_Baixa->FindField(s("VALOR_RECEBIDO")))
            recebido->SetDisplayFormat(campo(t, "VALOR").DisplayFormat());
    if (!editando())
        return;
    campo(t, "DESCRICAO_INDICE")
        .SetValue(BuscaValor(s("KEPRA_FIN.INDICE"), s("Descricao"), s("CODIGO_INDICE"), indice.Value()));
    // The database builds the whole text, with its own date and five decimals: 5.25 appears as
    // 5.25 followed by three zeros, with the session's decimal sign. The mask has four places
    // before the sign, and Oracle shows a larger number as # characters.
    if (estrangeira) {
        db::Query q;
        q.SetSQLText(s("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') || ' - R$ ' ||\n"
                       "       TO_CHAR(KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE)), 'FM9999D00000') COTACAO\n"
                       "  FROM DUAL"));
        q.ParamByName(s("CODIGO_INDICE")).SetValue(indice.Value());
        q.Open();
        campo(t, "COTACAO_DIA").SetValue(q.FieldByName(s("COTACAO")).Value());
        LabelCotacaoDia->setText(s("Cotação Dia ") + texto(t, "COTACAO_DIA"));
    }
    // Reached only while editing; in other states the method has already returned and the label
    // stays as it was.
    LabelCotacaoDia->setVisible(estrangeira);
}

// ---------------------------------------------------------------- discount, due date, profit and loss

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Enter()
{
    // Entering the discount opens its date for typing; the exit calls AjustaDataDesconto to settle
    // it again.
    AdrockDBDateTimeEdit4->SetReadOnly(false);
    AdrockDBDateTimeEdit4->SetColor(forms::clWhite());
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Exit()
{
    // An emptied discount is stored as 0, so that later calculations do not meet a null. The date
    // adjustment below runs in any state.
    if (editando() && campo(titulo(), "DESCONTO").IsNull())
        campo(titulo(), "DESCONTO").SetValue(0);
    AjustaDataDesconto();
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBDateTimeEdit2Exit()
{
    // Acts only on a new title, or when gerou_parcela is 1; the due date of any other title is not
    // overwritten by its original one.
    if (!inserindo() && gerou_parcela != 1)
        return;
    campo(titulo(), "DATA_VENCIMENTO").SetValue(campo(titulo(), "DATA_VENCIMENTO_ORIGINAL").Value());
    AdrockDBDateTimeEdit3->setEnabled(false);
    // Focus is sent on to the index only if that edit can take it, being both editable and
    // visible.
    if (Editavel(DBEdit13) && DBEdit13->isVisible())
        DBEdit13->setFocus();
}

// Works out the profit or loss amount in the database: the open value times the chosen index on
// the due date. An open 100.00 at 5.1234 gives 512.34.
void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox3Exit()
{
    const double chave = campo(titulo(), "CHAVE").AsFloat();
    db::Query q;
    q.SetSQLText(s("SELECT ROUND(KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)\n"
                   "             * KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, T.DATA_VENCIMENTO), 2) VALOR\n"
                   "  FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    q.ParamByName(s("CODIGO_INDICE")).SetValue(campo(titulo(), "CODIGO_INDICE_LUCRO_PERDA").Value());
    q.ParamByName(s("CHAVE")).SetAsFloat(chave);
    q.Open();
    // A title that is not in the table yet returns no row, and the method ends before it touches
    // the dataset.
    if (q.IsEmpty())
        return;
    // Unlike the other exits here, this one puts the row into edit state itself, and only once
    // there is a result to store.
    if (!editando())
        titulo().Edit();
    campo(titulo(), "VALOR_LUCRO_PERDA").SetValue(q.FieldByName(s("VALOR")).Value());
}

// ---------------------------------------------------------------- origin

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBRadioGroup1Change()
{
    AtualizaBotaoAprovacao();
    const int item = AdrockDBRadioGroup1->ItemIndex();
    const auto habilitaCom = [this](std::initializer_list<QWidget*> controles, bool sim) {
        for (QWidget* w : controles)
            habilita(w, sim);
    };
    // These controls are opened for every origin first; the branches below then decide about the
    // issuer, and for item 1 also about the client.
    habilitaCom({DBEdit2, b_cliente, DBEdit3, b_empenho, DBEdit27, b_banco}, true);
    if (item == 2) {
        habilitaCom({DBEdit14, b_emitente}, true);
    } else if (item == 1) {
        // Item 1 drops the client code from the row. Clearing is a write, so it is limited to edit
        // or insert state; the controls are switched in any state.
        if (editando())
            campo(titulo(), "CODIGO_CLIENTE").Clear();
        habilitaCom({DBEdit14, b_emitente}, true);
    } else {
        // For the remaining case, the first item or no selection, the setting decides whether an
        // issuer can be entered.
        habilitaCom({DBEdit14, b_emitente}, config("UTILIZA_EMITENTE_TITULO").toInt() != 0);
    }
    // The account follows the bank.
    habilita(DBEdit17, DBEdit27->isEnabled());
    // Reads the state back from DBEdit17 instead of repeating the bank's, so the button always
    // matches what its edit really ended up with. It must stay after the line that sets the edit.
    b_conta_corrente->setEnabled(DBEdit17->isEnabled());
}

} // namespace kf::receivables
