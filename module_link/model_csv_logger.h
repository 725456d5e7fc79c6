#pragma once
// One CSV logger per model and the header writers that open a part file and write the model's
// current settings and the column header.
#include "module_link/csv_logger.h"

csv_logger_t* qel5ka_csv_logger_get(void);
csv_logger_t* qel7mb_csv_logger_get(void);
csv_logger_t* vor1313_csv_logger_get(void);
csv_logger_t* vor2323_csv_logger_get(void);
csv_logger_t* vor3737_csv_logger_get(void);
csv_logger_t* vor3535_csv_logger_get(void);
csv_logger_t* vor3939_csv_logger_get(void);

// csv_logger_open, then the header; RET_FAIL when the open failed or the disk refused the header
// (no file is left then).
ret_t qel5ka_csv_logger_open_with_header(csv_logger_t* logger);
ret_t qel7mb_csv_logger_open_with_header(csv_logger_t* logger);
ret_t vor1313_csv_logger_open_with_header(csv_logger_t* logger);
ret_t vor2323_csv_logger_open_with_header(csv_logger_t* logger);
ret_t vor3737_csv_logger_open_with_header(csv_logger_t* logger);
ret_t vor3535_csv_logger_open_with_header(csv_logger_t* logger);
ret_t vor3939_csv_logger_open_with_header(csv_logger_t* logger);
