/* The reference of the batch benchmark: writes COUNT copies of one file's
 * bytes into FOLDER as DS000.bmp, DS001.bmp, ..., each as a whole-file writer
 * does it: a temporary file beside the target, one write, close, rename.
 * Usage: write_loop SOURCE FOLDER COUNT */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: write_loop SOURCE FOLDER COUNT\n");
    return 2;
  }
  const int source = open(argv[1], O_RDONLY);
  struct stat status;
  if (source < 0 || fstat(source, &status) != 0) return 1;
  const size_t size = (size_t)status.st_size;
  char* bytes = malloc(size);
  if (bytes == NULL || read(source, bytes, size) != (ssize_t)size) return 1;
  close(source);
  const int count = atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    char target[4096], temp[4096];
    snprintf(target, sizeof target, "%s/DS%03d.bmp", argv[2], i);
    snprintf(temp, sizeof temp, "%s.XXXXXX", target);
    const int fd = mkstemp(temp);
    if (fd < 0) return 1;
    if (write(fd, bytes, size) != (ssize_t)size || close(fd) != 0 || rename(temp, target) != 0) return 1;
  }
  free(bytes);
  return 0;
}
