// The Unibanco 320-column run against the database, on its demo batch (one
// title of each of the nine modalities and a transfer), through the host's
// dialogs built as the host builds them: the file, the log and the sent
// marks; the new columns of the items query reaching their fields; the
// layout's own checks with their messages and order; each item the file
// could not carry, logged before anything is written, with the smallest
// batch that shows it; the quiet end of a batch without items; the CNPJ and
// CPF switch without a value leaving the check off.
#include "core/app/errors.h"
#include "host/host_windows.h"
#include "payment_remittance/unibanco.h"
#include "qt_print.h"
#include "remessa_fixture.h"
#include "remessa_memoria.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;
using kf::test::colunas;

namespace {

const kf::test::Banco kUnibanco{"Unibanco", GeraPagamentoEletronicoUnibanco, 355, 355};

class UnibancoRunTest : public kf::test::RemessaBancoTest {
protected:
    // Runs the generator as the host does; false when it stopped.
    bool run()
    {
        report_.clear();
        messages_.shown.clear();
        envio_.AbrePagamento(kUnibanco.pagamento);
        TF_Enviar_Pagamento_Banco* variavel = &envio_;
        try {
            kUnibanco.gera(&variavel, &senha_);
            return true;
        } catch (const kf::Abort&) {
            return false;
        }
    }
    // Keeps only the batch's item of that title (no transfer).
    void soOTitulo(int titulo)
    {
        exec("DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 355");
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 355 "
             "AND sequencial_titulo_pagar <> " +
             std::to_string(titulo));
    }
    QList<QByteArray> linhas(const char* nome) const
    {
        QFile f(dir_.filePath(QLatin1String(nome)));
        return kf::test::linhas(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    bool semArquivos() const { return QDir(dir_.path()).entryList(QDir::Files).isEmpty(); }
};

TEST_F(UnibancoRunTest, TheDemoBatchWritesItsFileAndIsMarkedSent)
{
    exec("INSERT INTO kepra_fin.log_remessa_pagfor (id_execucao, sequencial_titulo_pagar, codigo_fornecedor, observacao) "
         "VALUES (-1, 1, 1, 'de outra execução')");
    ASSERT_TRUE(run()) << report_.join('\n').toStdString();
    const QString caminho = dir_.filePath(QStringLiteral("PG130300.REM"));
    EXPECT_EQ(texts(), QStringList{"Arquivo " + caminho + " gerado !"});
    const QList<QByteArray> l = linhas("PG130300.REM");
    // Header, nine titles, the transfer and the trailer.
    ASSERT_EQ(l.size(), 12);
    for (int n = 0; n < l.size(); ++n) {
        EXPECT_EQ(l[n].size(), 320) << n;
        EXPECT_EQ(colunas(l[n], 315, 320), QByteArray::number(n + 1).rightJustified(6, '0')) << n;
    }
    const char tipos[] = "022222221229";
    for (int n = 0; n < l.size(); ++n)
        EXPECT_EQ(l[n][0], tipos[n]) << n;
    EXPECT_EQ(colunas(l[0], 85, 90), "130325");
    // The transfer of modality 03 to the company's other Unibanco account, unchecked.
    EXPECT_EQ(colunas(l[10], 237, 241), "77445");
    EXPECT_EQ(colunas(l[10], 33, 50), "040904560000654321");
    // The trailer: ten items, their payment values, twelve records.
    EXPECT_EQ(colunas(l[11], 2, 7), "000010");
    EXPECT_EQ(colunas(l[11], 8, 20), "0000001229161");
    EXPECT_EQ(colunas(l[11], 21, 26), "000012");
    EXPECT_EQ(senha_.QtdeLancamentosGerados + senha_.QtdeRegistrosGerados, 12);
    EXPECT_EQ(senha_.ValorTotalArquivo, 1229161);
    EXPECT_EQ(situacao(kUnibanco), "E/PG130300");
    EXPECT_EQ(scalar("SELECT sequencial_paga_eletronico FROM kepra_fin.parametro_pagamento_eletronico "
                     "WHERE sequencial_conta_corrente = 355"),
              "1");
    // The other run's row stays: a run empties only its own rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "1");
}

// Each new column of the items query reaches its field.
TEST_F(UnibancoRunTest, TheNewColumnsOfTheItemsQueryReachTheirFields)
{
    envio_.AbrePagamento(kUnibanco.pagamento);
    abreItens(envio_);
    QMap<qint64, ItemRemessa> itens;
    for (db::Query& q = envio_.Q_Arquivo; !q.Eof(); q.Next()) {
        const ItemRemessa i = lerItem(q);
        itens[i.SEQUENCIAL_TITULO_PAGAR] = i;
    }
    EXPECT_EQ(itens[3552].DESCRICAO_MODALIDADE, "DOC/TED");
    EXPECT_EQ(itens[3553].NUMERO_TITULO_BANCO, "OC-4471");
    EXPECT_EQ(itens[3551].NOME_BANCO_FORNECEDOR, "Banco Bradesco S.A.");
    EXPECT_EQ(itens[3551].QTD_PAGAMENTOS, "10");
    EXPECT_EQ(itens[0].NOME_BANCO_FORNECEDOR, "Unibanco - União de Bancos Brasileiros S.A.");
    EXPECT_TRUE(itens[3551].VALOR_DOCUMENTO_VAZIO);
    EXPECT_FALSE(itens[3559].VALOR_DOCUMENTO_VAZIO);
    EXPECT_EQ(itens[3559].VALOR_DOCUMENTO, 123456);
}

// The new columns read by name, and a query without them reads them as
// empty (VALOR_DOCUMENTO as no value).
TEST_F(UnibancoRunTest, NewColumnsAreReadByNameAndMissingOnesAsEmpty)
{
    const struct {
        const char* coluna;
        const char* valor;
        std::function<QString(const ItemRemessa&)> lido;
        const char* esperado;
    } casos[] = {
        {"DESCRICAO_MODALIDADE", "'DOC/TED'", [](const ItemRemessa& i) { return i.DESCRICAO_MODALIDADE; }, "DOC/TED"},
        {"NUMERO_TITULO_BANCO", "'OC-1'", [](const ItemRemessa& i) { return i.NUMERO_TITULO_BANCO; }, "OC-1"},
        {"NOME_BANCO_FORNECEDOR", "'União'", [](const ItemRemessa& i) { return i.NOME_BANCO_FORNECEDOR; }, "União"},
        {"QTD_PAGAMENTOS", "12", [](const ItemRemessa& i) { return i.QTD_PAGAMENTOS; }, "12"},
        {"VALOR_DOCUMENTO", "0",
         [](const ItemRemessa& i) { return QString::number(i.VALOR_DOCUMENTO) + (i.VALOR_DOCUMENTO_VAZIO ? "/vazio" : ""); },
         "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT %1 %2 FROM DUAL").arg(QString::fromUtf8(c.valor), QLatin1String(c.coluna)));
        q.Open();
        EXPECT_EQ(c.lido(lerItem(q)), QString::fromUtf8(c.esperado));
        q.Close();
        q.SetSQLText(QStringLiteral("SELECT 1 OUTRA FROM DUAL"));
        q.Open();
        const QString vazio = c.lido(lerItem(q));
        EXPECT_TRUE(vazio.isEmpty() || vazio == QLatin1String("0/vazio")) << vazio.toStdString();
        q.Close();
    }
}

// The layout's own checks, in its order, and every item the file could not
// carry: logged, the report shown, no file written and nothing marked.
TEST_F(UnibancoRunTest, ItemsTheFileCouldNotCarryAreLoggedBeforeWriting)
{
    struct Caso {
        const char* nome;
        int titulo;
        const char* modalidade; // SET of its modality row (empty: as the demo gives it)
        const char* doTitulo;   // SET of its title row
        const char* doBanco;    // SET of bank 409's row
        QStringList mensagens;
    };
    const QString banco = "Para esta modalidade %1 o banco do favorecido deve ser 409-Unibanco!";
    const QString camara =
        "Para esta modalidade DOC/TED deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!";
    const QString nossoNumero = "É necessário informar o \"Nosso Número\" na modalidade de pagamento!";
    const QString informar = "É necessário informar o \"%1\" na modalidade de pagamento!";
    const QString controle = "O número de controle do título %1 não pode ser calculado: o banco, a agência e a conta "
                             "(ou a referência do tributo) do favorecido e a câmara de compensação só podem conter "
                             "dígitos!";
    const QString codigoBarras = "O código de barras do título NF88205 não tem 44 dígitos com o dígito verificador correto!";
    const Caso casos[] = {
        // The clearing code is the favoured bank's: Bradesco's "237" is neither DOC nor TED.
        {"02 de outro banco", 3552, "codigo_banco_modalidade = 237, codigo_banco_fornecedor = 237", "", "", {banco.arg("DOC/TED"), camara}},
        {"02 sem DOC nem TED", 3552, "", "", "codigo_compensacao = '3'", {camara}},
        // An empty or non-numeric clearing code is neither, never a conversion error.
        {"02 câmara vazia", 3552, "", "", "codigo_compensacao = NULL", {camara}},
        {"02 câmara não numérica", 3552, "", "", "codigo_compensacao = 'X'", {camara, controle.arg("NF88201")}},
        {"03 sem OC", 3553, "codigo_banco_modalidade = 341, codigo_banco_fornecedor = 341", "numero_titulo_banco = '.'", "",
         {banco.arg("Ordem de crédito"),
          "É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"}},
        {"04 de outro banco", 3554, "codigo_banco_modalidade = 1, codigo_banco_fornecedor = 1", "", "", {banco.arg("Crédito sem conta")}},
        {"30 sem nosso número", 3558, "nosso_numero = ' . '", "", "", {nossoNumero}},
        {"30 sem campo livre", 3558, "campo_livre = '  '", "", "",
         {"É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"}},
        {"30 sem registro", 3558, "campo_livre = ' 523456789012345678901234'", "", "",
         {"Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"}},
        {"30 valor do documento de 14 dígitos", 3558, "valor_documento = 100000000000.00", "", "",
         {"O valor do documento do título NF88204 não cabe nas 13 posições do arquivo!"}},
        {"31 sem dados do boleto", 3559,
         "digito_codigo_barra = ' ', fator_vencimento = NULL, campo_livre = NULL, valor_documento = NULL", "", "",
         {informar.arg("Dígito do Código de Barra"), informar.arg("Fator de Vencimento"), informar.arg("Campo Livre"),
          informar.arg("Valor Documento"), codigoBarras}},
        // The favoured bank of the modality row, else the supplier's: empty only when both are.
        {"31 sem banco", 3559, "codigo_banco_modalidade = NULL, codigo_banco_fornecedor = NULL", "codigo_fornecedor = 102", "",
         {informar.arg("Código Banco Favorecido"), codigoBarras}},
        {"31 dígito geral errado", 3559, "digito_codigo_barra = '4'", "", "", {codigoBarras}},
        {"fora das nove", 3551, "modalidade_pagamento = '41'", "", "",
         {"Modalidade de pagamento 41 não é gerada no arquivo do Unibanco (título 4601)!"}},
        {"05 sem receita bruta", 3555, "valor_receita_bruta_acumulada = NULL", "", "",
         {"O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade pagamento 05 "
          "(título DARFS-0325)!"}},
        {"01 conta com letras", 3551, "conta_corrente_fornecedor = '56A89'", "", "", {controle.arg("4601")}},
        {"06 referência com letras", 3556, "numero_referencia_tributo = '1234567890123456X'", "", "",
         {controle.arg("DARF-0325")}},
        {"negativo", 3551, "", "despesas = 2000", "",
         {"O valor a pagar do título 4601, seus acréscimos e descontos não podem ser negativos!"}},
        {"modalidade vazia", 3551, "modalidade_pagamento = NULL", "", "",
         {"Modalidade de pagamento inválida ou não preenchida!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("BEGIN");
        soOTitulo(c.titulo);
        const std::string onde = " WHERE sequencial_titulo_pagar = " + std::to_string(c.titulo);
        if (*c.modalidade)
            exec("UPDATE kepra_fin.titulo_pagar_modalidade SET " + std::string(c.modalidade) + onde);
        if (*c.doTitulo)
            exec("UPDATE kepra_fin.titulo_pagar SET " + std::string(c.doTitulo) + onde);
        if (*c.doBanco)
            exec("UPDATE kepra_fin.banco SET " + std::string(c.doBanco) + " WHERE codigo_banco = 409");
        const bool gerou = run();
        const std::string marcado = situacao(kUnibanco);
        exec("ROLLBACK");
        EXPECT_FALSE(gerou);
        EXPECT_EQ(report_, c.mensagens);
        EXPECT_EQ(marcado, "A/-");
        EXPECT_TRUE(semArquivos());
        exec("DELETE FROM kepra_fin.log_remessa_pagfor");
    }
}

// Without items the run ends quietly once the name is settled: no file, no
// message, nothing marked.
TEST_F(UnibancoRunTest, ABatchWithoutItemsEndsQuietly)
{
    exec("DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 355");
    exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 355");
    EXPECT_TRUE(run());
    EXPECT_EQ(texts(), QStringList());
    EXPECT_TRUE(semArquivos());
    EXPECT_EQ(situacao(kUnibanco), "A/-");
}

// The CNPJ and CPF switch without a value leaves the check off (no
// conversion error); set to 1 it logs the supplier's invalid number.
TEST_F(UnibancoRunTest, TheCnpjCpfSwitchWithoutAValueIsOff)
{
    exec("UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0001-00' WHERE codigo_fornecedor = 100");
    soOTitulo(3551);
    exec("UPDATE kepra.config_kepra SET validar_cnpj_cpf = 1");
    EXPECT_FALSE(run());
    EXPECT_EQ(report_, QStringList{"CNPJ 11.222.333/0001-00 está inválido!"});
    exec("DELETE FROM kepra_fin.log_remessa_pagfor");
    exec("UPDATE kepra.config_kepra SET validar_cnpj_cpf = NULL");
    EXPECT_TRUE(run()) << report_.join('\n').toStdString();
    EXPECT_EQ(situacao(kUnibanco), "E/PG130300");
}

} // namespace
