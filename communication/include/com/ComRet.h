#pragma once
// Results of printer commands, carried by value in the link's signals.

#include <com/ComTypes.h>

#include <QMetaType>

namespace com {

class ComRet {
public:
    virtual ~ComRet() = default;
    errno_t code = COM_OK;
};

class ComRetMachineName : public ComRet {
public:
    QString name;
};

class ComRetMachineStatus : public ComRet {
public:
    machine_status_t status;
};

class ComRetMaterialBox : public ComRet {
public:
    QVector<material_t> boxes;
};

class ComRetMaterials : public ComRet {
public:
    QVector<material_option_t> options;
};

class ComRetPrintHistory : public ComRet {
public:
    print_file_info_list_t list;
};

class ComRetPrintingInfo : public ComRet {
public:
    print_file_info_ptr_t info;
    bool enable = false;
};

class ComRetPrintQueue : public ComRet {
public:
    print_file_info_list_t list;
    // What was asked: every listener receives every answer, and a page takes
    // only the answers to what it asked.
    print_file_state_t state = 0;
    int pageNo = 0;
};

class ComRetMachineUsage : public ComRet {
public:
    machine_usage_t usage;
};

class ComRetMachineError : public ComRet {
public:
    QVector<machine_error_t> errors;
};

class ComRetMachineSettings : public ComRet {
public:
    settings_t settings;
};

} // namespace com

Q_DECLARE_METATYPE(com::ComRet)
Q_DECLARE_METATYPE(com::ComRetMachineName)
Q_DECLARE_METATYPE(com::ComRetMachineStatus)
Q_DECLARE_METATYPE(com::ComRetMaterialBox)
Q_DECLARE_METATYPE(com::ComRetMaterials)
Q_DECLARE_METATYPE(com::ComRetPrintHistory)
Q_DECLARE_METATYPE(com::ComRetPrintingInfo)
Q_DECLARE_METATYPE(com::ComRetPrintQueue)
Q_DECLARE_METATYPE(com::ComRetMachineUsage)
Q_DECLARE_METATYPE(com::ComRetMachineError)
Q_DECLARE_METATYPE(com::ComRetMachineSettings)
