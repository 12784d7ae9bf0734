// The enabling of the payable-title detail window as a table of situations
// (state, approval, origin and the caller's flags) against the controls that
// must be enabled and those that must not: a new title, an edit from the
// shown list, approved titles with and without ALTERA_TITULO_PAGAR, a
// forecast reopened, payroll, an advance, a title generated from taxes, an
// entry-invoice title, replication and a currency with payments.
#include "payables/habilitacao_detalhe.h"

#include <gtest/gtest.h>

using namespace kf::payables;

namespace {

// One situation with the controls expected on and off. A control named in neither list is not
// checked, so a case states just what matters to it.
struct Caso {
    const char* nome;
    SituacaoDetalhe s;
    QStringList ligados, desligados;
};

// Fills the state, the origin and the approval, which is N unless given. The other flags keep the
// defaults of SituacaoDetalhe, and a case sets the ones it needs afterwards; changing a default
// there can therefore change the result of many cases here.
SituacaoDetalhe situacao(EstadoTitulo estado, const char* origem, const char* aprovacao = "N")
{
    SituacaoDetalhe s;
    s.estado = estado;
    s.origem = QString::fromLatin1(origem);
    s.situacaoAprovacao = QString::fromLatin1(aprovacao);
    return s;
}

TEST(HabilitacaoDetalhe, TabelaDeSituacoes)
{
    std::vector<Caso> casos;
    {
        SituacaoDetalhe s = situacao(EstadoTitulo::Insercao, "D");
        // This flag is what opens DBDateEdit1: the next case is the same new title without it,
        // where DBEdit7 stays enabled and the date does not.
        s.emissaoHabilitada = true;
        casos.push_back({"novo", s, {"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBEdit7", "DBDateEdit1",
                                     "DBEdit4", "b_parcela", "DBEdit18", "B_Contrato", "dbdtDocumento"}, {}});
    }
    casos.push_back({"novo sem janela de emissao", situacao(EstadoTitulo::Insercao, "D"), {"DBEdit7"}, {"DBDateEdit1"}});
    casos.push_back({"alteracao com a lista na tela", situacao(EstadoTitulo::Edicao, "D"),
                     {"DBEdit13", "DBEdit8", "edmObservacao", "b_parcela"},
                     {"DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBEdit7", "RG_Origem", "DBDateEdit3"}});
    {
        // The same situation is used for two cases. The first push copies it, so the flags set
        // afterwards affect the second case alone. With them DBEdit1, DBEdit2, DBEdit7,
        // edmObservacao and b_adiciona go from disabled to enabled, while DBEdit13 and DBEdit8
        // stay disabled in both.
        SituacaoDetalhe s = situacao(EstadoTitulo::Consulta, "D", "A");
        s.ativaOuDesativa = false;
        s.aprovacaoEmUso = true;
        casos.push_back({"aprovado so consulta", s, {"b_parcela"},
                         {"DBEdit1", "DBEdit7", "DBEdit2", "DBEdit13", "RG_Origem", "DBEdit8", "edmObservacao",
                          "b_adiciona", "B_Novo", "dbEdtTaxaBoleto", "DBEdit18", "B_Contrato", "dbdtDocumento"}});
        s.alteraTituloPagar = true;
        s.alteraDistribuicao = true;
        casos.push_back({"aprovado com ALTERA_TITULO_PAGAR", s,
                         {"DBEdit1", "DBEdit7", "DBEdit2", "DBDateEdit3", "edmObservacao", "b_adiciona"},
                         {"edmObservacaoPagEletronico", "DBEdit13", "DBEdit8"}});
    }
    {
        // Origin P with approval V opens on edit several controls that the plain edit above keeps
        // closed, such as DBEdit1, DBEdit7, DBEdit15, DBDateEdit3 and RG_Origem. DBEdit20 and
        // DBEdit2 stay closed in both.
        SituacaoDetalhe s = situacao(EstadoTitulo::Edicao, "P", "V");
        s.aprovacaoEmUso = true;
        casos.push_back({"previsao vistada reaberta", s,
                         {"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "RG_Origem", "b_modifica",
                          "DBEdit18", "B_Contrato"},
                         {"DBEdit20", "DBEdit2"}});
        // Pending approval, edited away from the shown list: the contract can be named.
        SituacaoDetalhe pendente = situacao(EstadoTitulo::Edicao, "T", "N");
        pendente.aprovacaoEmUso = true;
        pendente.listaMostrada = false;
        casos.push_back({"contrato pendente de aprovacao", pendente,
                         {"DBEdit18", "B_Contrato", "dbdtDocumento", "b_Matricula"}, {}});
    }
    // Origin L closes even the ordinary observation during an edit; the electronic payment one is
    // the single control this case expects open.
    casos.push_back({"folha de pagamento", situacao(EstadoTitulo::Edicao, "L"), {"edmObservacaoPagEletronico"},
                     {"DBEdit1", "DBEdit7", "DBEdit8", "b_Banco", "DBDateEdit2", "edmObservacao", "RG_Origem",
                      "DBComboBox1", "dbEdtTaxaBoleto", "DBEdit18", "B_Contrato", "dbdtDocumento"}});
    // Being a new title is not enough here: origin A closes RG_Origem, DBEdit2 and b_parcela,
    // which the first case has open for origin D.
    casos.push_back({"adiantamento", situacao(EstadoTitulo::Insercao, "A"), {"DBEdit7"},
                     {"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"}});
    {
        SituacaoDetalhe s = situacao(EstadoTitulo::Edicao, "D");
        // With this flag the existing lines can be modified but not added or removed: b_modifica
        // is on while b_adiciona and b_exclui are off. Both observations stay open.
        s.tributacaoEntrada = true;
        s.listaMostrada = false;
        casos.push_back({"gerado da tributacao", s, {"b_modifica", "edmObservacao", "edmObservacaoPagEletronico"},
                         {"b_adiciona", "b_exclui", "b_parcela", "DBEdit7", "DBEdit13", "DBEdit8"}});
    }
    casos.push_back({"nota de entrada", situacao(EstadoTitulo::Insercao, "M"), {"DBEdit7", "DBEdit15"},
                     {"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"}});
    {
        // Replication and existing payments are set together, so this case fixes their combined
        // result and does not tell which of the two closes DBEdit4.
        SituacaoDetalhe s = situacao(EstadoTitulo::Edicao, "D");
        s.listaMostrada = false;
        s.replicacao = true;
        s.possuiPagamentos = true;
        casos.push_back({"replicacao e moeda paga", s, {"DBEdit13", "DBEdit1"}, {"DBEdit20", "b_Empresa", "DBEdit4"}});
    }
    casos.push_back({"conversao", situacao(EstadoTitulo::Insercao, "O"), {"DBEdit7"}, {"RG_Origem"}});
    {
        // METODO_C: the local of an edited title follows the days left to
        // its original due date and the stored approval; an integrated one
        // also opens its supplier, even when viewed locked.
        const auto metodoC = [](EstadoTitulo estado, int dias, const char* gravada, bool recno) {
            SituacaoDetalhe s = situacao(estado, "D", "V");
            s.metodoC = true;
            s.ativaOuDesativa = false;
            s.listaMostrada = false;
            s.diasAteVencimentoOriginal = dias;
            s.situacaoGravada = QString::fromLatin1(gravada);
            s.recnoGravado = recno;
            return s;
        };
        // The limit lies between this case and the next: with a stored V, two days left open the
        // local and one day does not.
        casos.push_back({"METODO_C edicao com dois dias", metodoC(EstadoTitulo::Edicao, 2, "V", false),
                         {"DBEdit13", "B_Local"}, {"DBEdit2", "b_Fornecedor"}});
        casos.push_back({"METODO_C edicao a um dia", metodoC(EstadoTitulo::Edicao, 1, "V", false), {},
                         {"DBEdit13", "B_Local"}});
        // Three days overdue and still open, because a stored N lifts the limit on days.
        casos.push_back({"METODO_C edicao vencida sem aprovacao", metodoC(EstadoTitulo::Edicao, -3, "N", false),
                         {"DBEdit13", "B_Local"}, {}});
        // The integration opens the local and the supplier with no days left and a stored A, even
        // in a state of plain viewing.
        casos.push_back({"METODO_C integrado em consulta", metodoC(EstadoTitulo::Consulta, 0, "A", true),
                         {"DBEdit13", "B_Local", "DBEdit2", "b_Fornecedor"}, {}});
        // Nine days and a stored N would both favour opening, but they count for an edit; a viewed
        // title without integration stays closed.
        casos.push_back({"METODO_C consulta sem integracao", metodoC(EstadoTitulo::Consulta, 9, "N", false), {},
                         {"DBEdit13", "B_Local"}});
        // Days, stored approval and integration all favour opening here, so clearing METODO_C
        // alone must be what closes the three controls.
        SituacaoDetalhe sem = metodoC(EstadoTitulo::Edicao, 9, "N", true);
        sem.metodoC = false;
        casos.push_back({"sem METODO_C", sem, {}, {"DBEdit13", "B_Local", "DBEdit2"}});
    }
    for (const Caso& c : casos) {
        const QSet<QString> h = controlesHabilitados(c.s);
        for (const QString& n : c.ligados) {
            // Checks the name against the full list of controls. Without the same check on the
            // disabled list, a misspelt name would pass there unnoticed, since it is not in the
            // enabled set either.
            EXPECT_TRUE(controlesDoDetalhe().contains(n)) << n.toStdString();
            EXPECT_TRUE(h.contains(n)) << c.nome << ": " << n.toStdString() << " should be enabled";
        }
        for (const QString& n : c.desligados) {
            EXPECT_TRUE(controlesDoDetalhe().contains(n)) << n.toStdString();
            EXPECT_FALSE(h.contains(n)) << c.nome << ": " << n.toStdString() << " should be disabled";
        }
    }
}

} // namespace
