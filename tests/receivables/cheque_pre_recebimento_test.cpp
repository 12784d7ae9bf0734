// The receipt by post-dated cheques on a real database: the reader's line
// cut into the fields, the cheque rules ("Adiciona", "Novo", the totals), the
// rows OK writes, the receipt as one unit of work (Cancel, a session that
// sees nothing before OK, a failing OK leaving the window open), the
// account resolved among the acceptable ones, and the serial reader on a
// pseudo-terminal pair.
#include "cheque_conversao_fixture.h"
#include "core/serial/pacote_dados.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// The three CMC-7 groups of a Bradesco cheque, with the reader's separators.
const QString kGrupos = QStringLiteral("23712345<0181234567>900001234560");
const QString kPacote = QStringLiteral("\x02<") + kGrupos + QStringLiteral(":\x03");

TEST(LeituraCheque, PositionsOfTheCmc7Line)
{
    const struct {
        const char* nome;
        QString linha;
        bool aceita;
        QString banco, agencia, cheque, conta, codigo;
    } casos[] = {
        {"three groups with separators", kGrupos, true, "237", "1234", "123456", "123456",
         "237123450181234567900001234560"},
        {"a short line gives what is there", "23712", true, "237", "12", "", "", "23712"},
        {"the seven invalid characters go", "2!3?7ÇçAB>", true, "237", "AB", "", "", "237AB"},
        {"over 1024 characters is refused", QString(1025, QLatin1Char('1')), false, "", "", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LeituraCheque l;
        EXPECT_EQ(LeCheque(c.linha, l), c.aceita);
        EXPECT_EQ(l.banco, c.banco);
        EXPECT_EQ(l.agencia, c.agencia);
        EXPECT_EQ(l.cheque, c.cheque);
        EXPECT_EQ(l.conta, c.conta);
        EXPECT_EQ(l.codigoBarra, c.codigo);
    }
}

TEST(LeituraCheque, TotalsAsTextsWithTwoDecimals)
{
    EXPECT_EQ(TextoTotal(100000), "1,000.00");
    EXPECT_EQ(TextoTotal(123456789), "1,234,567.89");
    EXPECT_EQ(TextoTotal(0), "0.00");
}

class ChequeTest : public test::ChequeConversaoTest {
protected:
    // One cheque of the dialog: bank 1, `valor` cents, due in ten days.
    static void preenche(TF_Recebimento_Titulo_Cheque_Detalhe& d, qint64 valor, const QString& numero)
    {
        d.cheque.banco = QStringLiteral("1");
        d.DBEdit1Exit();
        d.cheque.agencia = QStringLiteral("0001");
        d.cheque.conta = QStringLiteral("777");
        d.cheque.numero = numero;
        d.cheque.valor = valor;
        d.cheque.vencimentoOriginal = QDate::currentDate().addDays(10);
        d.DBDateEdit1Exit();
    }
    std::string linhas() const
    {
        return scalar("SELECT (SELECT count(*) FROM kepra_fin.cheque_pre) || ' ' ||"
                      " (SELECT count(*) FROM kepra_fin.recebimento_titulo_cheque) || ' ' ||"
                      " (SELECT count(*) FROM kepra_fin.link_recebimento_cheque)");
    }
};

TEST_F(ChequeTest, SeveralTitlesTakeOneChequeOneTitleSeveral)
{
    const struct {
        const char* nome;
        std::vector<qint64> titulos;
        std::vector<qint64> cheques;
        std::string linhas;
        bool adicionaNoFim;
        qint64 proposto;
    } casos[] = {
        {"two titles, one cheque: two rows, two links", {501, 502}, {100000}, "1 2 2", false, 100000},
        {"one title, three cheques: one row, three links", {501}, {20000, 30000, 10000}, "3 1 3", true, 60000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM kepra_fin.link_recebimento_cheque; DELETE FROM kepra_fin.recebimento_titulo_cheque;"
             "DELETE FROM kepra_fin.cheque_pre");
        std::size_t n = 0;
        std::vector<qint64> propostos;
        bool adiciona = true;
        TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            propostos.push_back(d.cheque.valor);
            preenche(d, c.cheques[n], QString::number(100 + n));
            EXPECT_EQ(d.cheque.cliente, 1);
            EXPECT_EQ(d.cheque.empenho, 10);
            EXPECT_TRUE(d.B_GravaClick());
        });
        TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
            EXPECT_EQ(j.Edit3, "1234");
            EXPECT_FALSE(j.contaEditavel) << "the type does not let the account change";
            for (n = 0; n < c.cheques.size(); ++n)
                j.SpeedButton1Click();
            adiciona = j.adicionaHabilitado;
            EXPECT_TRUE(j.B_OKClick());
        });
        baixa(5, c.titulos);
        EXPECT_EQ(linhas(), c.linhas);
        EXPECT_EQ(adiciona, c.adicionaNoFim);
        ASSERT_FALSE(propostos.empty());
        EXPECT_EQ(propostos.front(), c.proposto)
            << "the first cheque is proposed with the work rows' total";
        for (std::size_t i = 1; i < propostos.size(); ++i)
            EXPECT_EQ(propostos[i], 0) << "later cheques come without a value";
        EXPECT_EQ(scalar("SELECT string_agg(DISTINCT sequencial_conta_corrente::text || '/' || codigo_cliente || '/' ||"
                         " tipo_pessoa || '/' || sequencial_especie_titulo, ',') FROM kepra_fin.cheque_pre"),
                  "5/1/F/3");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE data_baixa IS NOT NULL"),
                  std::to_string(c.titulos.size()));
        exec("DELETE FROM kepra_fin.link_recebimento_cheque; DELETE FROM kepra_fin.recebimento_titulo_cheque;"
             "DELETE FROM kepra_fin.cheque_pre; UPDATE kepra_fin.titulo_receber SET data_baixa = NULL,"
             " valor_recebido = 0, codigo_tipo_baixa = NULL");
    }
}

TEST_F(ChequeTest, NovoOnSeveralTitlesDropsTheSecondCheque)
{
    int mostrados = 0;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        ++mostrados;
        preenche(d, 100000, QStringLiteral("55"));
        EXPECT_TRUE(d.B_NovoClick());
        EXPECT_FALSE(d.aberta) << "the new cheque of a receipt of several titles closes the dialog";
    });
    std::size_t cheques = 0;
    bool adiciona = true;
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        cheques = j.cheques.size();
        adiciona = j.adicionaHabilitado;
        messages_.answers = {mrYes};
        j.SpeedButton3Click(0);
        EXPECT_TRUE(j.adicionaHabilitado) << "deleting the cheque enables Adiciona again";
        j.B_CancelaClick();
    });
    baixa(5, {501, 502});
    EXPECT_EQ(mostrados, 1);
    EXPECT_EQ(cheques, 1u);
    EXPECT_FALSE(adiciona);
    EXPECT_EQ(linhas(), "0 0 0");
}

TEST_F(ChequeTest, TheReceiptIsOneUnitOfWork)
{
    // Cancel after two cheques: none stays; meanwhile another session sees none.
    auto outra = db_->connect();
    std::string vistoPorOutra;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        preenche(d, 30000, QStringLiteral("7"));
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        j.SpeedButton1Click();
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.cheque_pre"), "2");
        vistoPorOutra = host::scalar(outra.get(), "SELECT count(*) FROM kepra_fin.cheque_pre");
        j.B_CancelaClick();
    });
    baixa(5, {501});
    EXPECT_EQ(vistoPorOutra, "0") << "a session that dies mid-receipt leaves no cheque";
    EXPECT_EQ(linhas(), "0 0 0");

    // A failing OK is undone at once; the window stays open with its cheques, and OK then passes.
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        preenche(d, 60000, QStringLiteral("8"));
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        exec("ALTER TABLE kepra_fin.recebimento_titulo_cheque ADD CONSTRAINT recusa CHECK (valor_bruto < 0)");
        EXPECT_FALSE(j.B_OKClick());
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.recebimento_titulo_cheque"), "0");
        EXPECT_EQ(j.cheques.size(), 1u);
        exec("ALTER TABLE kepra_fin.recebimento_titulo_cheque DROP CONSTRAINT recusa");
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(5, {501});
    EXPECT_EQ(linhas(), "1 1 1");
}

TEST_F(ChequeTest, InsideTheHostsTransactionTheReceiptIsASavepoint)
{
    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Pendente do host')");
    bool cancelar = true;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        preenche(d, 60000, QStringLiteral("12"));
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        if (cancelar)
            j.B_CancelaClick();
        else
            EXPECT_TRUE(j.B_OKClick());
    });
    baixa(5, {501});
    EXPECT_EQ(linhas(), "0 0 0") << "Cancel undoes the receipt alone";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.cliente WHERE codigo_cliente = 9"), "1")
        << "the host's own work stays, its transaction open";
    cancelar = false;
    baixa(5, {501});
    EXPECT_EQ(linhas(), "1 1 1");
    exec("ROLLBACK");
    EXPECT_EQ(linhas(), "0 0 0") << "nothing committed the host's transaction";
}

TEST_F(ChequeTest, TotalsMustAgree)
{
    // A difference writes nothing and shows both lines.
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        preenche(d, 59999, QStringLiteral("9"));
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        EXPECT_EQ(j.lbTotalCheque, "599.99");
        EXPECT_FALSE(j.B_OKClick());
        EXPECT_EQ(ultimaMensagem(), "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\r"
                                    "Processamento Cancelado.");
        j.B_CancelaClick();
    });
    baixa(5, {501});
    EXPECT_EQ(linhas(), "0 0 0");

    // No cheque against work rows of 0.00: the rows, no link.
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        for (LinhaTrabalho l : j.recebimento().LinhasTrabalho()) {
            l.liquido = 0;
            tabelaTrabalhoAtualiza(j.recebimento().chaveJanela(), l);
        }
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(5, {501, 502});
    EXPECT_EQ(linhas(), "0 2 0");
}

TEST_F(ChequeTest, APastDueDateWarnsAndAModifiedChequeIsSavedAgain)
{
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio([] { return QDate(2031, 1, 10); });
    int vez = 0;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        if (vez++ == 0) {
            preenche(d, 10000, QStringLiteral("11"));
            d.cheque.vencimentoOriginal = QDate(2031, 1, 9);
            EXPECT_FALSE(d.DBDateEdit1Exit());
            EXPECT_EQ(ultimaMensagem(), "Data de vencimento não pode ser menor que a data atual!");
            EXPECT_EQ(d.focado, "DBDateEdit1");
            EXPECT_TRUE(d.B_GravaClick()) << "the warning does not block saving";
            return;
        }
        EXPECT_FALSE(d.inserindo);
        d.cheque.valor = 60000;
        d.cheque.vencimento = QDate(2031, 2, 1);
        EXPECT_TRUE(d.DBDateEdit2Exit());
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        j.SpeedButton2Click(0);
        EXPECT_EQ(j.lbTotalCheque, "600.00");
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(5, {501});
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio({});
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(valor) || ' ' || to_char(max(data_vencimento), 'DD/MM/YYYY') "
                     "FROM kepra_fin.cheque_pre"),
              "1 600.00 01/02/2031");
    EXPECT_EQ(linhas(), "1 1 1");
}

TEST_F(ChequeTest, TheNewChequeTakesTheAccountResolvedAmongTheAcceptable)
{
    // Another bank's account carries the same number; the cheque keeps account 5.
    exec("UPDATE kepra_fin.conta_corrente SET ativa = 'S' WHERE sequencial_conta_corrente = 7;"
         "INSERT INTO kepra_fin.tipo_baixa_conta_corrente VALUES (5, 5)");
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        preenche(d, 60000, QStringLiteral("10"));
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_EQ(j.seq_conta, 5);
        j.SpeedButton1Click();
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(5, {501});
    EXPECT_EQ(scalar("SELECT sequencial_conta_corrente FROM kepra_fin.cheque_pre"), "5");
}

TEST_F(ChequeTest, TheReaderFillsTheFieldsAndTheBarCodeIsChecked)
{
    exec("UPDATE kepra.config_kepra SET utiliza_leitor_cheque = 1");
    qputenv("ClientName", "CAIXA01");
    const struct {
        const char* nome;
        const char* parametros; // the station's row, or none
        bool codigoEditavel, botaoCodigo;
        bool mensagemPorta;
    } casos[] = {
        {"no parameters row: no port, bar code read-only", nullptr, false, true, false},
        {"a reader typing into the field", "'L', NULL", true, false, false},
        {"a serial reader whose port cannot open", "'S', '/dev/null'", false, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM kepra_pcp.parametro_balanca");
        if (c.parametros)
            exec(std::string("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, "
                             "porta_leitor) VALUES (1, 'CAIXA01', ") +
                 c.parametros + ")");
        messages_.shown.clear();
        TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_FALSE(d.camposEditaveis);
            EXPECT_TRUE(d.leitorVisivel);
            EXPECT_EQ(d.codigoBarraEditavel, c.codigoEditavel);
            EXPECT_EQ(d.b_CodigoBarraHabilitado, c.botaoCodigo);
            EXPECT_FALSE(d.ComPort.Connected());
            // A packet while another window is active is dropped.
            d.ativa = false;
            d.ComDataPacket1Packet(kGrupos);
            EXPECT_TRUE(d.cheque.codigoBarra.isEmpty());
            d.ativa = true;
            // 29 characters on a new cheque.
            d.B_CodigoBarraClick();
            d.cheque.codigoBarra = QStringLiteral("237123450181234567900001234560").left(29);
            EXPECT_FALSE(d.DBEdit4Exit());
            EXPECT_EQ(ultimaMensagem(), "Quantidade de caracteres inválida para o código de barras !");
            d.cheque.codigoBarra = kGrupos;
            EXPECT_TRUE(d.DBEdit4Exit());
            EXPECT_EQ(d.cheque.banco, "237");
            EXPECT_EQ(d.cheque.nomeBanco, "Bradesco");
            EXPECT_EQ(d.cheque.agencia, "1234");
            EXPECT_EQ(d.cheque.numero, "123456");
            EXPECT_EQ(d.cheque.conta, "123456");
            EXPECT_EQ(d.cheque.codigoBarra, "237123450181234567900001234560");
            d.B_SairClick();
        });
        TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
            j.SpeedButton1Click();
            j.B_CancelaClick();
        });
        baixa(5, {501});
        const bool mostrou = std::any_of(messages_.shown.begin(), messages_.shown.end(), [](const Message& m) {
            return m.text == "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
                             "cadastro de parâmetros ou no botão \"Leitor\" desta Tela!";
        });
        EXPECT_EQ(mostrou, c.mensagemPorta);
    }
    qunsetenv("ClientName");
}

// A pseudo-terminal pair: the test writes on the master as the reader would.
struct ParPty {
    int master = -1, slave = -1;
    QString caminho;
    ParPty()
    {
        char nome[256];
        if (openpty(&master, &slave, nome, nullptr, nullptr) == 0)
            caminho = QString::fromLocal8Bit(nome);
    }
    ~ParPty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

TEST_F(ChequeTest, ASerialReaderOnAPseudoTerminal)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    exec("UPDATE kepra.config_kepra SET utiliza_leitor_cheque = 1");
    qputenv("ClientName", "CAIXA01");
    exec("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, "
         "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor) VALUES (1, 'CAIXA01', 'S', '" +
         pty.caminho.toStdString() + "', 1200, 8, 0, 'Qualquer')");
    serial::ConfiguracaoPorta aplicada;
    QString hintAberta;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        ASSERT_TRUE(d.ComPort.Connected());
        aplicada = d.ComPort.Configuracao;
        hintAberta = d.ComLed1.toolTip();
        const QByteArray bytes = kPacote.toLatin1();
        ASSERT_EQ(::write(pty.master, bytes.constData(), size_t(bytes.size())), bytes.size());
        QElapsedTimer t;
        t.start();
        while (d.cheque.codigoBarra.isEmpty() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(d.cheque.codigoBarra, "237123450181234567900001234560");
        EXPECT_EQ(d.cheque.numero, "123456");
        EXPECT_EQ(d.focado, "DBDateEdit1");
        d.B_SairClick();
    });
    TF_Recebimento_Titulo_Cheque::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque& j) {
        j.SpeedButton1Click();
        EXPECT_EQ(j.detalhe->ComLed1.toolTip(), "Leitor Desativado") << "the port closes with the dialog";
        j.B_CancelaClick();
    });
    baixa(5, {501});
    qunsetenv("ClientName");
    EXPECT_EQ(hintAberta, "Leitor Ativado");
    EXPECT_EQ(aplicada.bitsPorSegundo, 2400) << "1200 baud keeps the rate";
    EXPECT_EQ(aplicada.bitsDados, 8);
    EXPECT_EQ(aplicada.bitsParada, serial::BitsParada::Dois);
    EXPECT_EQ(aplicada.paridade, serial::Paridade::Espaco);
}

} // namespace
