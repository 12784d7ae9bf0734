// The global dialogs' classes, their variables, and the way the life cycle
// creates and frees them (installed through kf::setGlobalDialogs).
#include "core/forms/global_dialogs.h"

#include "core/app/application.h"
#include "core/app/messages.h"

namespace kf {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;

namespace {

template <class T> void create(T*& variable)
{
    if (variable)
        return;
    variable = new T();
    Application::instance().adopt(variable);
}

// The variable is cleared before its object goes, so it never names a freed one.
template <class T> void release(T*& variable)
{
    T* object = variable;
    variable = nullptr;
    freeWindow(object);
}

class JanelasGlobais final : public GlobalDialogs {
public:
    void create() override
    {
        kf::create(F_PesquisaGlobal);
        kf::create(F_PesquisaGlobal2);
        kf::create(F_PesquisaGlobal5);
        kf::create(F_PesquisaGlobal5Report);
        kf::create(F_Erro);
    }
    // F_PesquisaGlobal5Report stays with the application object until unload.
    void release() override
    {
        kf::release(F_PesquisaGlobal);
        kf::release(F_PesquisaGlobal2);
        kf::release(F_PesquisaGlobal5);
        kf::release(F_Erro);
    }
    // The windows themselves go with the application object.
    void forget() override
    {
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
        F_PesquisaGlobal5 = nullptr;
        F_PesquisaGlobal5Report = nullptr;
        F_Erro = nullptr;
    }
    bool translate(std::exception_ptr error) override
    {
        if (!F_Erro)
            return false;
        F_Erro->Translate(error);
        return true;
    }
};

} // namespace

void InstalaJanelasGlobais()
{
    static JanelasGlobais janelas;
    setGlobalDialogs(&janelas);
}

} // namespace kf
