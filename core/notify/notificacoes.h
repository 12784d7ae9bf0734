// E-mail notifications as the library writes them: unsent rows of
// KEPRA.NOTIFICACAO with their attachments in KEPRA.NOTIFICACAO_ANEXO, which
// a mail service of the installation sends later. Here are the value classes
// a caller fills (TNotificacoes, TEntidade, TTag, TAnexo), the rules the
// notification dialog checks them by, and the writer.
//
// Decisions a reader might question:
// - The platform's string lists of owned objects are lists of shared
//   pointers: a notification built by the dialog refers to the dialog's
//   attachments and the caller's entity, one built by a caller owns its own,
//   and either way each object goes with its last holder.
// - A batch of notifications is written as one unit of work (core/db): every
//   notification and every attachment, or nothing. A failed attachment rolls
//   the whole batch back, so no e-mail is queued without the boleto it
//   announces; inside the host's transaction the unit is a savepoint and
//   nothing is committed.
// - File sizes are formatted from integer byte counts with integer rounding
//   (half away from zero), so a threshold never depends on binary fractions.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace kf::notify {

// The platform's string list holding objects: texts in order, each with the
// object stored under it. IndexOf ignores letter case, as the platform's does.
template <class T> class ListaObjetos {
public:
    struct Item {
        QString texto;
        std::shared_ptr<T> objeto;
    };
    int Count() const { return int(itens_.size()); }
    void AddObject(const QString& texto, std::shared_ptr<T> objeto) { itens_.push_back({texto, std::move(objeto)}); }
    int IndexOf(const QString& texto) const
    {
        for (size_t i = 0; i < itens_.size(); ++i)
            if (itens_[i].texto.compare(texto, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    T* Objects(int indice) const { return itens_[size_t(indice)].objeto.get(); }
    const std::shared_ptr<T>& Objeto(int indice) const { return itens_[size_t(indice)].objeto; }
    const QString& Strings(int indice) const { return itens_[size_t(indice)].texto; }
    void Delete(int indice) { itens_.erase(itens_.begin() + indice); }
    void Clear() { itens_.clear(); }
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::vector<Item> itens_;
};

// One message variable: the text to replace (e.g. "<EMPRESA_CNPJ>") and its value.
struct TTag {
    QVariant variavel;
    QVariant valor;
};

// The entity a notification concerns and its message variables.
class TEntidade {
public:
    QVariant idEntidade;
    ListaObjetos<TTag> ListaTags;

    // Adds the tag under the text of its variable.
    void adicionarTag(std::shared_ptr<TTag> tag);
    void adicionarTag(const QVariant& variavel, const QVariant& valor);
};

// One attachment: file name without folder, full path, formatted size, and
// the entity it belongs to (0 for every entity).
struct TAnexo {
    QVariant nomeArquivo;
    QVariant caminhoArquivo;
    QVariant tamanhoArquivo;
    QVariant idEntidade = 0;
};

// One notification.
class TNotificacoes {
public:
    QVariant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
    ListaObjetos<TAnexo> ListaAnexos;
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using ListaNotificacoes = ListaObjetos<TNotificacoes>;

// The variable every entity may carry for the names of its attachments.
inline const QString kTagListaAnexo = QStringLiteral("<LISTA_ANEXO>");

// The e-mail type a process's recipients use: "FI" for process 1, "CP" for
// process 2, otherwise `outro` ("TODOS" where the dialog looks addresses up,
// "PE" where it stores new ones).
QString TipoEmailDoProcesso(double idProcesso, const QString& outro);

// The address rules: at least 8 characters, exactly one "@", a ".", neither
// "." nor "@" first or last, no "." beside the "@", none of 62 characters.
bool EmailValido(const QString& email);

// The size text of a byte count: "#.## Gb" above 1073741824, "#.## Mb" above
// 1048576, "#.## bytes" up to 1024, else "#.## Kb"; at most two decimals with
// the local decimal separator, no leading zero.
QString FormataTamanhoArquivo(qint64 bytes);
// The size of the first file matching the name (wildcards allowed in the
// name), -1 when there is none.
qint64 TamanhoArquivoBytes(const QString& arquivo);

// Each tag in list order replaces every occurrence of its variable (letter
// case ignored) by its value.
QString SubstituiVariavelMensagem(const ListaObjetos<TTag>& ListaTags, const QString& mensagemOriginal);

// Writes the notifications as one unit of work on "Data_Base": true when
// every notification and attachment was written (and the unit kept); on the
// first failure the unit is rolled back, the error box "Erro ao gerar
// Notificação. Erro: " or "Erro ao gerar Anexo Notificação. Erro: " + the
// message is shown and the answer is false. `ids` receives the ids written
// (empty after a failure).
bool GravaNotificacoes(const ListaNotificacoes& lista, std::vector<qint64>* ids = nullptr);

} // namespace kf::notify
