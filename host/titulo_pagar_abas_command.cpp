// kepra-host titulo-pagar's tab sub-commands (titulo_pagar_abas_command.h).
// Each opens its window of the payables layer on the host's session and
// presses its buttons; the library's messages go to standard error.
#include "host/titulo_pagar_abas_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/util/conversion_error.h"
#include "core/util/extenso.h"
#include "host/host_connection.h"
#include "host/texto_opcoes.h"
#include "payables/anexos_pagar.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_regras.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <functional>

namespace kf::host {

const char* const kUsoAbasTituloPagar =
    "       kepra-host titulo-pagar parcelas --chave K --quantidade n [--dias d | --dia-fixo | --data-fixa]\n"
    "         [--inicio dd/mm/aaaa] [--previsao LOCAL:dd/mm/aaaa]\n"
    "       kepra-host titulo-pagar rateio --chave K --tabela T\n"
    "       kepra-host titulo-pagar anexo --chave K (--arquivo F --descricao D | --abre ID)\n";

namespace {

// "--nome valor" options and "--nome" flags; false on anything else.
bool leArgumentos(const QStringList& args, const QStringList& comValor, const QStringList& bandeiras,
                  QHash<QString, QString>& opcoes, QSet<QString>& ligadas)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (bandeiras.contains(nome)) {
            ligadas.insert(nome);
        } else if (comValor.contains(nome) && i + 1 < args.size()) {
            opcoes.insert(nome, args[++i]);
        } else {
            return false;
        }
    }
    return true;
}

// Runs `passos` on the host's session; a refusal (Abort) is exit 1.
int naSessao(const std::function<int()>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            codigo = passos();
        } catch (const Abort&) {
            codigo = 1;
        } catch (...) {
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        return codigo;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

int parcelas(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "quantidade", "dias", "inicio", "previsao"},
                                     {"dia-fixo", "data-fixa"}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    const int modos = int(ligadas.size()) + (o.contains(QStringLiteral("dias")) ? 1 : 0);
    if (!valido || !ok || chave <= 0 || !o.contains(QStringLiteral("quantidade")) || modos > 1) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return naSessao(
        [&] {
            db::Query titulo;
            titulo.SetSQLText(QStringLiteral("SELECT T.*, E.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL FROM KEPRA_FIN.TITULO_PAGAR T "
                                             "LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL "
                                             "WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave"));
            titulo.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
            titulo.SetCachedUpdates(true);
            titulo.Open();
            if (titulo.IsEmpty())
                throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(chave));
            auto* janela = forms::CreateForm<payables::TF_GerarParcelasContasPagar>();
            struct Libera {
                payables::TF_GerarParcelasContasPagar* j;
                ~Libera() { j->Free(); }
            } libera{janela};
            janela->detalhe.titulo = &titulo;
            janela->Prepara();
            janela->FormShow(janela);
            janela->Edit1->setText(o.value(QStringLiteral("quantidade")));
            auto modo = payables::ModoVencimento::ProjecaoDias;
            if (ligadas.contains(QStringLiteral("dia-fixo")))
                modo = payables::ModoVencimento::DiaFixo;
            else if (ligadas.contains(QStringLiteral("data-fixa")))
                modo = payables::ModoVencimento::DataFixa;
            janela->AdrockRadioGroup1->SetItemIndex(int(modo));
            janela->AdrockRadioGroup1Click(janela->AdrockRadioGroup1);
            if (o.contains(QStringLiteral("inicio")))
                janela->cxDateEdit1->setDate(DataDaOpcao(o.value(QStringLiteral("inicio"))));
            if (o.contains(QStringLiteral("dias")))
                janela->Edit2->setText(o.value(QStringLiteral("dias")));
            if (o.contains(QStringLiteral("previsao"))) {
                const QStringList partes = o.value(QStringLiteral("previsao")).split(QLatin1Char(':'));
                janela->cxRadioGroup1->SetItemIndex(1);
                janela->cxRadioGroup1Click(janela->cxRadioGroup1);
                janela->EditEmpresaLocal->setText(partes.value(0));
                janela->EditEmpresaLocalExit(janela->EditEmpresaLocal);
                janela->cxDateEdit2->setDate(partes.size() > 1 ? DataDaOpcao(partes[1]) : janela->cxDateEdit2->minimumDate());
            }
            janela->B_OK->click();
            bool inteiro = false;
            const int n = janela->Edit1->text().trimmed().toInt(&inteiro);
            if (!inteiro || (n > 0 && janela->geradas.empty()))
                return 1;
            for (const auto& p : janela->geradas)
                out << p.chave << '\t' << p.numero << '\t' << p.vencimento.toString(QStringLiteral("dd/MM/yyyy")) << '\t'
                    << FormataCentavos(p.valorCentavos) << Qt::endl;
            return 0;
        },
        err);
}

int anexo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "arquivo", "descricao", "abre"}, {}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    const bool abre = o.contains(QStringLiteral("abre"));
    const bool anexa = o.contains(QStringLiteral("arquivo"));
    if (!valido || !ok || chave <= 0 || abre == anexa) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return naSessao(
        [&] {
            if (anexa) {
                const qint64 id = payables::AnexaArquivo(chave, o.value(QStringLiteral("arquivo")),
                                                         o.value(QStringLiteral("descricao")));
                out << id << '\t' << QFileInfo(o.value(QStringLiteral("arquivo"))).fileName() << Qt::endl;
                return 0;
            }
            bool numero = false;
            const qint64 id = o.value(QStringLiteral("abre")).toLongLong(&numero);
            // Only an attachment of this title.
            db::Query q;
            q.SetSQLText(QStringLiteral("SELECT COUNT(*) QTDE FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS "
                                        "WHERE ID_TITULO_PAGAR_ANEXOS = :id AND SEQUENCIAL_TITULO_PAGAR = :chave"));
            q.ParamByName(QStringLiteral("id")).SetAsInteger(numero ? id : 0);
            q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
            q.Open();
            if (!numero || q.FieldByName(QStringLiteral("QTDE")).AsInteger() == 0)
                throw Error(QStringLiteral("Anexo %1 não encontrado!").arg(o.value(QStringLiteral("abre"))));
            out << payables::AbreAnexo(payables::OrigemAnexo::TituloPagar, id) << Qt::endl;
            return 0;
        },
        err);
}

int rateio(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "tabela"}, {}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    if (!valido || !ok || chave <= 0 || !o.contains(QStringLiteral("tabela"))) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return naSessao(
        [&] {
            db::Query titulo;
            titulo.SetSQLText(QStringLiteral("SELECT SITUACAO_APROVACAO, ORIGEM FROM KEPRA_FIN.TITULO_PAGAR "
                                             "WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
            titulo.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
            titulo.Open();
            if (titulo.IsEmpty())
                throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(chave));
            if (!payables::AplicaTabelaRateio(chave, o.value(QStringLiteral("tabela")),
                                              titulo.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(),
                                              titulo.FieldByName(QStringLiteral("ORIGEM")).AsString()))
                return 1;
            db::Query linhas;
            linhas.SetSQLText(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM "
                                             "KEPRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave "
                                             "ORDER BY ID_CUSTO_TITULO_PAGAR"));
            linhas.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
            linhas.Open();
            for (linhas.First(); !linhas.Eof(); linhas.Next())
                out << linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString() << ':'
                    << linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsString() << ':'
                    << FormataCentavos(linhas.FieldByName(QStringLiteral("VALOR")).AsCents()) << Qt::endl;
            return 0;
        },
        err);
}

} // namespace

std::optional<int> runTituloPagarAbaCommand(const QString& sub, const QStringList& args, QTextStream& out,
                                            QTextStream& err)
{
    if (sub == QLatin1String("parcelas"))
        return parcelas(args, out, err);
    if (sub == QLatin1String("rateio"))
        return rateio(args, out, err);
    if (sub == QLatin1String("anexo"))
        return anexo(args, out, err);
    return std::nullopt;
}

} // namespace kf::host
